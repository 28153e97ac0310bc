#pragma once

#include "platform/physics/LayerMask.h"
#include "platform/scene/Component.h"

#include <array>

namespace Platform {
class Collider2D;
}

namespace QuorvexAstronaut::NS_Items {

/// The running magnet around the player: each frame it pulls the stars ("coin" tag) within
/// `kPullRadius` towards itself. Lives on the magnet's visual, so it works only while that is on.
///
/// Within this namespace `Magnet` alone names the power-up kind of `ItemType`; name the component
/// as `class NS_Items::Magnet`.
class Magnet : public Platform::Component {
public:
    /// World units around the magnet in which stars are pulled.
    static constexpr float kPullRadius = 11;

    void Update() override;

    /// World units per second.
    float coinMoveSpeed = 5;
    /// The query buffer: at most this many colliders are seen per frame.
    std::array<Platform::Collider2D*, 30> r{};
    /// Layers searched for stars; the scene narrows it to the pickups' layer.
    int pickUpLayers = Platform::LayerMask::kEverything;
};

} // namespace QuorvexAstronaut::NS_Items
