#pragma once

#include "player/PlayerMovementCommon.h"

#include "platform/routine/Routine.h"

namespace QuorvexAstronaut::NS_Player {

/// Drag steering, the alternative to holding a touch for thrust: the vertical distance between
/// where the movement touch began and where the finger is now sets the vertical acceleration.
/// Forward push, velocity clamp, gravity and the knock-out and continue handling are those of
/// `PlayerMovementOnlyTouch`. Nothing in the game uses it yet.
class PlayerMovement : public PlayerMovementCommon {
public:
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void Update() override;
    void OnDisable() override;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;
    void OnCollisionExit2D(const Platform::Collision2D& collision) override;

    void ResetPlayerConfig();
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

    /// Multiplier of the first steering value after the start or a reversal.
    float reactionStrength = 0;

    // State.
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
    void ShowFloating();
    Platform::Vector2 LeftTouchPosition() const;

    Platform::RoutineHandle pushRoutine;
};

} // namespace QuorvexAstronaut::NS_Player
