#pragma once

#include "core/IUpdateOptimizable.h"
#include "platform/scene/Component.h"

#include <string>

namespace Platform {
class Camera;
class Collider2D;
class TextMesh;
} // namespace Platform

namespace QuorvexAstronaut::NS_Items {

/// A single star of the star lanes. It is worth `starValue` times the run's star multiplier at
/// the moment it comes on, and shows that worth while the multiplier is 2 or more. Only the
/// player collects it, and not once the run is over. It hides two screen widths behind the
/// camera.
class StarPickUp : public Platform::Component, public NS_Core::IUpdateOptimizable {
public:
    /// Seconds of game time between bounds tests.
    static constexpr float kBoundsCheckInterval = 0.2f;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override;

    int starValue = 1;
    /// The worth label; may be absent.
    Platform::TextMesh* multiplierText = nullptr;
    /// Stars the pickup adds, fixed when it comes on.
    int starCurrentValue = 0;
    /// The overlay's text, shown the first time a star is collected; set by the scene.
    std::string tutorialText;
    Platform::Camera* mainCam = nullptr;

private:
    float CameraX() const;
};

} // namespace QuorvexAstronaut::NS_Items
