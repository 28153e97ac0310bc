#pragma once

#include "platform/scene/Component.h"

namespace QuorvexAstronaut::NS_Player {

class ItemFunctioning;

/// The item stack's keys and controller buttons: each frame of a run that has started and is
/// neither over nor paused, every power-up action pressed in that frame spends a charge the way
/// its stack button does. PowerUp1 fires a barrage, 2 raises the shield, 3 the laser, 4 the
/// matrix, 5 launches the rocket; PowerUp6 belongs to the magnet, which runs when it is picked up,
/// so it does nothing.
class ItemStackInput : public Platform::Component {
public:
    void Update() override;

    /// The stack it presses (non-owning); nothing happens without one.
    ItemFunctioning* items = nullptr;
};

} // namespace QuorvexAstronaut::NS_Player
