#pragma once

#include "core/Singleton.h"
#include "platform/input/Touch.h"
#include "platform/math/Vector.h"

namespace Platform {
class Camera;
}

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Routes the touches of a running, unpaused run by screen side and raises the touch events
/// each frame: left of the camera's x moves the astronaut, the rest fires. Only the first two
/// touches count.
class TouchController : public Singleton<TouchController> {
public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    /// Puts both stored touches in the ended phase, so neither side keeps acting on a finger
    /// that the game no longer follows (pause, quit, start, knock-out).
    /// Ends both stored touches, and the thrust or fire they were driving.
    void DisableTouchInput();
    /// Ends a stored touch that is no longer on its own side and raises that side's end event.
    void CheckTouchSides();

    Platform::Camera* mainCam = nullptr;
    Platform::Touch leftTouch;
    /// World units.
    Platform::Vector2 leftTouchPosition;
    Platform::Touch rightTouch;
    /// World units.
    Platform::Vector2 rightTouchPosition;
    /// Camera x minus the left touch's x, in world units.
    float lastLeftTouchPosDifference = 1;
    int touchCount = 0;

private:
    float CameraX() const;
    void LeftTouchActions();
    void RightTouchActions();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
