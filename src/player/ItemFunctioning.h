#pragma once

#include "platform/scene/Component.h"

namespace QuorvexAstronaut::NS_Player {

/// The power-up stack on the player object. No power-up can be collected yet, so there is never
/// one running and deactivating them all has nothing to switch off.
class ItemFunctioning : public Platform::Component {
public:
    void DeactivateAllItems() {}
};

} // namespace QuorvexAstronaut::NS_Player
