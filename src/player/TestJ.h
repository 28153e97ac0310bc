#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Platform {
class Rigidbody2D;
}

namespace QuorvexAstronaut::NS_Player {

/// A bench prototype of drag steering, kept for trying out control ideas; no game object uses
/// it. Dragging the first touch up or down sets the body's vertical speed to ±`jumpForce`.
class TestJ : public Platform::Component {
public:
    /// Listens to the start button from its first frame on, enabled or not.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void EnableHasStarted();

    Platform::Rigidbody2D* rb2D = nullptr;
    /// World units per second.
    float jumpForce = 0;
    bool hasStarted = false;
    /// World position where the drag began.
    Platform::Vector2 startPosition;
    /// -1, 0 or +1.
    float previousDirection = 0;

private:
    bool subscribed = false;
};

} // namespace QuorvexAstronaut::NS_Player
