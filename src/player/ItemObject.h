#pragma once

#include "core/IPoolObject.h"
#include "core/IUpdateOptimizable.h"
#include "platform/scene/Component.h"
#include "player/ItemType.h"

namespace QuorvexAstronaut::NS_Items {

/// A pickup in the field: a power-up badge or a star. It hides once it is left behind the
/// camera. Until picking up is built, touching one changes nothing.
class ItemObject : public Platform::Component, public NS_Core::IPoolObject, public NS_Core::IUpdateOptimizable {
public:
    /// Seconds of game time between bounds tests.
    static constexpr float kBoundsCheckInterval = 0.2f;
    /// World units behind the view's left edge at which a pickup hides.
    static constexpr float kBehindMargin = 3;

    void Update() override;
    void OnObjectReuse() override {}

    ItemType itemType = None;
};

} // namespace QuorvexAstronaut::NS_Items
