#pragma once

#include "player/ActiveItem.h"

namespace QuorvexAstronaut::NS_Items {

/// The shield around the player: whatever destroyable it touches dies as a power-up kill, the
/// player's own bullets excepted.
class ShieldActive : public ActiveItem {
public:
    void CollisionConfig(Platform::GameObject& other) override;
};

} // namespace QuorvexAstronaut::NS_Items
