#pragma once

#include "platform/input/Touch.h"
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

namespace QuorvexAstronaut::NS_Player {

/// Drag steering, the alternative to holding a touch for thrust: the vertical distance between
/// where the movement touch began and where the finger is now sets the vertical acceleration.
/// Forward push, velocity clamp, gravity and the knock-out and continue handling are those of
/// `PlayerMovementOnlyTouch`. Nothing in the game uses it yet.
class PlayerMovement : public Platform::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;
    void OnCollisionExit2D(const Platform::Collision2D& collision) override;

    void ClampPlayerVelocity();
    void ApplyGravity();
    void EnableGravity();
    /// Camera x minus the astronaut's x, in world units.
    float GetPlayerDistance() const;
    void ResetPlayerConfig();
    void ResetAnimator();
    /// Steers with `vertical` (drag distance in world units times `reactionStrength`).
    void MoveCharacter(float vertical);
    // This variant has no jetpack sound.
    void PlayJetpackAudio() {}
    void StopJetpackAudio() {}

    // Events.
    void OnGameOver();
    void OnContinue();
    void OnClickContinueButton();
    void OnQuit();
    void OnTouchBegan();
    void OnTouchMovedMovedOrStationary();
    void OnTouchEndedOrCanceled();

    float SmoothMovementStrength() const { return 0.5f; }
    float MagnitudeLimit() const { return 1; }

    // Scene references; all non-owning.
    Platform::Rigidbody2D* rb2D = nullptr;
    Platform::Animator* anim = nullptr;
    Platform::ParticleSystem* smokeTrail = nullptr;
    Platform::VirtualCamera* cm = nullptr;
    Platform::FramingTransposer* ct = nullptr;
    Platform::Camera* mainCamera = nullptr;
    Platform::Transform* mainCameraTransform = nullptr;

    // Tuning (the scene sets them). Speeds in world units per second.
    float moveSpeed = 0;
    float maxSpeedX = 0;
    float maxSpeedY = 0;
    float jetpackStrength = 0;
    float pushForce = 0;
    /// Seconds of game time between the start and the launch push.
    float pushPlayerUpAfter = 0;
    float playersGravityScale = 0.3f;
    /// Multiplier of the first steering value after the start or a reversal.
    float reactionStrength = 0;

    // State.
    float playerDefaultXDistance = 0;
    bool touchStart = false;
    int gravityModifier = 1;
    bool canCheckDistance = false;
    Platform::Vector2 defaultPlayerPosition;
    bool stillMovingFinger = false;
    bool canMove = true;
    Platform::Vector2 movePlayerVelocity;
    Platform::Vector2 movePlayerDirection;
    Platform::TouchPhase currentPhase = Platform::TouchPhase::Ended;
    /// World position of the finger now.
    Platform::Vector2 pointA;
    /// World position where the drag began.
    Platform::Vector2 pointB;
    /// `pointB` saved while the astronaut touches a border.
    Platform::Vector2 tempPosB;
    /// Last non-zero steering value.
    float previousDirection = 0;
    float reactionStrengthDefault = 0;
    /// |the 3-D world's gravity y × `playersGravityScale`|, taken before the first frame.
    float smoothMovementStrengthModifier = 0;

private:
    void MovePlayerX();
    void OnGameOverOrContinue();
    Platform::Routine PushPlayerUp();
    void PlaySmoke();
    void StopSmoke();
    void SetAnimatorBool(const char* name, bool value);
    void ShowFloating();
    Platform::TouchPhase LeftTouchPhase() const;
    Platform::Vector2 LeftTouchPosition() const;

    Platform::RoutineHandle pushRoutine;
};

} // namespace QuorvexAstronaut::NS_Player
