#pragma once

#include "platform/input/Touch.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Platform {
class Animator;
class Camera;
class ParticleSystem;
class Rigidbody2D;
class Transform;
class VirtualCamera;
struct FramingTransposer;
} // namespace Platform

namespace QuorvexAstronaut {

/// What the two movement components (holding a touch for thrust, or drag steering) share: the
/// scene references, the speed limits and gravity, the velocity clamp with its lag rule, and the
/// animator and smoke helpers.
class PlayerMovementCommon : public Platform::Component {
public:
    /// Takes the main camera, which must exist before the astronaut wakes.
    void Awake() override;

    /// Caps the velocity: y within ±`maxSpeedY` (left alone while `canMove` is clear), x within
    /// [0, `maxSpeedX`], or [0, 2 × `maxSpeedX`] while the lag rule is on and the astronaut is
    /// further behind the camera than at launch.
    void ClampPlayerVelocity();
    /// Sets the body's gravity scale to `playersGravityScale` × `gravityModifier` if it differs.
    void ApplyGravity();
    void EnableGravity();
    /// Camera x minus the astronaut's x, in world units.
    float GetPlayerDistance() const;
    /// Animator bools and the "Jump" trigger back to clear.
    void ResetAnimator();

    // Scene references; all non-owning.
    Platform::Rigidbody2D* rb2D = nullptr;
    Platform::Animator* anim = nullptr;
    Platform::ParticleSystem* smokeTrail = nullptr;
    /// The follow-camera rig; its framing is taken into `ct` before the first frame.
    Platform::VirtualCamera* cm = nullptr;
    Platform::FramingTransposer* ct = nullptr;
    Platform::Camera* mainCamera = nullptr;
    Platform::Transform* mainCameraTransform = nullptr;

    // Tuning (the scene sets them). Speeds in world units per second.
    /// Forward push term, thrust factor, and (holding variant) the point at which the fall curve
    /// is read.
    float moveSpeed = 0;
    float maxSpeedX = 0;
    float maxSpeedY = 0;
    float jetpackStrength = 0;
    float pushForce = 0;
    /// Seconds of game time between the start and the launch push.
    float pushPlayerUpAfter = 0;
    float playersGravityScale = 0.3f;

    // State.
    /// Camera x minus the astronaut's x 4 s after the launch push.
    float playerDefaultXDistance = 0;
    bool touchStart = false;
    /// +1 normal, -1 inverted by the gravity trap.
    int gravityModifier = 1;
    bool canCheckDistance = false;
    /// Home position, recorded before the first frame.
    Platform::Vector2 defaultPlayerPosition;
    bool stillMovingFinger = false;
    bool canMove = true;
    /// This frame's forward push; only x is written.
    Platform::Vector2 movePlayerVelocity;
    /// This step's vertical thrust; only y is written.
    Platform::Vector2 movePlayerDirection;

protected:
    /// Where the framing puts the astronaut from the launch on (0 left, 1 right).
    static constexpr float kLaunchScreenX = 0.16f;

    /// The push of the launch: the framing moves to `kLaunchScreenX`, the body gets the push
    /// (forward at most half the x cap, upward at most the y cap) and the run has started.
    void LaunchPush();
    /// A quit has ended the run: its routines end at their next step.
    static bool RunBroken();

    void PlaySmoke();
    void StopSmoke();
    void SetAnimatorBool(const char* name, bool value);
    /// The phase of the stored movement touch of the touch router.
    Platform::TouchPhase LeftTouchPhase() const;
};

} // namespace QuorvexAstronaut
