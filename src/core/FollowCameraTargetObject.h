#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Platform {
class Rigidbody2D;
}

namespace QuorvexAstronaut::NS_Core {

/// The invisible target the camera follows: on the astronaut until launch, then moving right at
/// a constant `cameraSpeed` whatever the astronaut does (the astronaut must keep up).
class FollowCameraTargetObject : public Platform::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    void OnStart();
    void OnQuit();

    /// Its own body (kinematic), moved by velocity.
    Platform::Rigidbody2D* rb2D = nullptr;
    /// World units per second.
    float cameraSpeed = 0;
    Platform::Vector2 cameraVelocity;
    /// The astronaut's movement component; the target sits at its object's x before launch.
    Platform::Component* p = nullptr;
    bool canUpdate = false;
};

} // namespace QuorvexAstronaut::NS_Core
