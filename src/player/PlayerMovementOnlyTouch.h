#pragma once

#include "player/PlayerMovementCommon.h"

#include "platform/math/AnimationCurve.h"
#include "platform/routine/Routine.h"

namespace QuorvexAstronaut {

/// The astronaut's flight: a forward push each frame up to a speed cap, and per physics step a
/// jetpack thrust while the movement touch is held or a fall along `downCurve` while it is not.
/// Launches the astronaut at the start of a run and resets it on quit.
class PlayerMovementOnlyTouch : public PlayerMovementCommon {
public:
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;

    void ResetPlayerConfig();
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

    /// Fall acceleration factor, read at `moveSpeed`.
    Platform::AnimationCurve downCurve;
    // `playersGravityScale` is replaced before the first frame by the body's own gravity scale.

    /// Vertical control, from 1 s after the launch push until quit.
    bool canMoveY = false;
    Platform::TouchPhase currentTouchPhase = Platform::TouchPhase::Ended;

private:
    void MovePlayerX();
    void ControlsFixedUpdate();
    void PressureFx(float vertical);
    void OnGameOverOrContinue();
    Platform::Routine PushPlayerUp();
    void MoveTo(Platform::Vector3 position);

    Platform::RoutineHandle pushRoutine;
};

} // namespace QuorvexAstronaut
