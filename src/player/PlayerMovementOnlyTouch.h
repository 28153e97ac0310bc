#pragma once

#include "platform/input/Touch.h"
#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector.h"
#include "platform/routine/Routine.h"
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

/// The astronaut's flight: a forward push each frame up to a speed cap, and per physics step a
/// jetpack thrust while the movement touch is held or a fall along `downCurve` while it is not.
/// Launches the astronaut at the start of a run and resets it on quit.
class PlayerMovementOnlyTouch : public Platform::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

    /// Caps the velocity: y within ±`maxSpeedY` (left alone while `canMove` is clear), x within
    /// [0, `maxSpeedX`], or [0, 2 × `maxSpeedX`] while the lag rule is on and the astronaut is
    /// further behind the camera than at launch.
    void ClampPlayerVelocity();
    /// Sets the body's gravity scale to `playersGravityScale` × `gravityModifier` if it differs.
    void ApplyGravity();
    void EnableGravity();
    /// Camera x minus the astronaut's x, in world units.
    float GetPlayerDistance() const;
    void ResetPlayerConfig();
    /// Animator bools and the "Jump" trigger back to clear.
    void ResetAnimator();
    void PlayJetpackAudio();
    void StopJetpackAudio();

    // Events.
    void OnStart();
    void OnGameOver();
    void OnContinue();
    void OnClickContinueButton();
    void OnQuit();
    void OnTouchBegan();
    void OnTouchMovedMovedOrStationary();
    void OnTouchEndedOrCanceled();

    Platform::Rigidbody2D* Rb2D() const { return rb2D; }
    float MoveSpeed() const { return moveSpeed; }
    float MaxSpeedX() const { return maxSpeedX; }
    float MaxSpeedY() const { return maxSpeedY; }
    float JetpackStrength() const { return jetpackStrength; }
    float PushForce() const { return pushForce; }
    float PushPlayerUpAfter() const { return pushPlayerUpAfter; }
    Platform::Animator* Anim() const { return anim; }
    bool TouchStart() const { return touchStart; }
    int GravityModifier() const { return gravityModifier; }
    Platform::ParticleSystem* SmokeTrail() const { return smokeTrail; }
    Platform::VirtualCamera* Cm() const { return cm; }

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
    /// Forward push term, thrust factor, and the point at which `downCurve` is read.
    float moveSpeed = 0;
    float maxSpeedX = 0;
    float maxSpeedY = 0;
    float jetpackStrength = 0;
    float pushForce = 0;
    /// Seconds of game time between the start and the launch push.
    float pushPlayerUpAfter = 0;
    /// Fall acceleration factor, read at `moveSpeed`.
    Platform::AnimationCurve downCurve;
    /// Replaced before the first frame by the body's own gravity scale.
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
    /// Vertical control, from 1 s after the launch push until quit.
    bool canMoveY = false;
    Platform::TouchPhase currentTouchPhase = Platform::TouchPhase::Ended;

private:
    void MovePlayerX();
    void ControlsFixedUpdate();
    void PressureFx(float vertical);
    void OnGameOverOrContinue();
    Platform::Routine PushPlayerUp();
    void PlaySmoke();
    void StopSmoke();
    void SetAnimatorBool(const char* name, bool value);
    void MoveTo(Platform::Vector3 position);
    Platform::TouchPhase LeftTouchPhase() const;

    Platform::RoutineHandle pushRoutine;
};

} // namespace QuorvexAstronaut
