/*
 * Steers the player by dragging. Touch events record where the drag began in `pointB` and where
 * the finger is in `pointA`; FixedUpdate turns their height difference into vertical speed through
 * MoveCharacter, while Update adds the forward push and clamps the result. The start button runs
 * ResetPlayerConfig, whose routine launches the player and later measures the distance to the
 * camera that the inherited clamp compares with. Knock-out and continue both drop the touch and
 * show the dead pose.
 */
#include "player/PlayerMovement.h"

#include "core/CameraShake.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/TouchEvents.h"
#include "core/UIEvents.h"
#include "platform/log/Log.h"
#include "platform/math/Format.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "player/TouchController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

namespace QuorvexAstronaut::NS_Player {

using NS_Core::NS_Singleton::CameraShake;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TouchController;
using NS_Events::GameEvents;
using NS_Events::TouchEvents;
using NS_Events::UIEvents;
using Platform::TouchPhase;
using Platform::Vector2;

namespace {

constexpr float kForwardPushFloor = 10;
/// The 3-D world's gravity along y; the game never changes it.
constexpr float kWorldGravityY = -9.81f;

// Borders are known by name alone: "TopBorder" and "border_2" both match, so renaming such an
// object changes its effect on steering.
bool IsBorder(const Platform::Collision2D& collision) {
    return Platform::ToLowerAscii(collision.gameObject().name()).find("border") != std::string::npos;
}


} // namespace


// Every handler added here has its match in OnDisable; a new one needs both, or it stays
// registered while the component is disabled.
void PlayerMovement::OnEnable() {
    GameEvents::OnContinue.Add<&PlayerMovement::OnContinue>(this);
    GameEvents::OnGameOver.Add<&PlayerMovement::OnGameOver>(this);
    UIEvents::OnClickContinueButton.Add<&PlayerMovement::OnClickContinueButton>(this);
    UIEvents::OnClickStartButton.Add<&PlayerMovement::ResetPlayerConfig>(this);
    UIEvents::OnClickQuitGame.Add<&PlayerMovement::OnQuit>(this);
    TouchEvents::OnTouchMovementMovedOrStationary.Add<&PlayerMovement::OnTouchMovedMovedOrStationary>(this);
    TouchEvents::OnTouchMovementBegan.Add<&PlayerMovement::OnTouchBegan>(this);
    TouchEvents::OnTouchMovementEndedOrCanceled.Add<&PlayerMovement::OnTouchEndedOrCanceled>(this);
}

void PlayerMovement::Start() {
    reactionStrengthDefault = reactionStrength;
    // A `playersGravityScale` of 0.5 gives 4.905.
    smoothMovementStrengthModifier = std::abs(kWorldGravityY * playersGravityScale);
    if (rb2D == nullptr) {
        Platform::Log::Error("PlayerMovement: no rigid body set");
    }
    defaultPlayerPosition = Platform::ToVector2(transform().position());
}

void PlayerMovement::FixedUpdate() {
    if (!touchStart && !stillMovingFinger) {
        // Nothing pushes down: only the body's own gravity acts.
        ShowFloating();
        return;
    }
    if (canMove) {
        MoveCharacter((pointA.y - pointB.y) * reactionStrength);
        reactionStrength = 1;
    }
}

// The push is added in every frame of a started run, so the clamp must follow it: that is what
// holds the forward speed at its cap.
void PlayerMovement::Update() {
    MovePlayerX();
    ClampPlayerVelocity();
}

void PlayerMovement::OnDisable() {
    GameEvents::OnContinue.Remove<&PlayerMovement::OnContinue>(this);
    GameEvents::OnGameOver.Remove<&PlayerMovement::OnGameOver>(this);
    UIEvents::OnClickContinueButton.Remove<&PlayerMovement::OnClickContinueButton>(this);
    UIEvents::OnClickStartButton.Remove<&PlayerMovement::ResetPlayerConfig>(this);
    UIEvents::OnClickQuitGame.Remove<&PlayerMovement::OnQuit>(this);
    TouchEvents::OnTouchMovementMovedOrStationary.Remove<&PlayerMovement::OnTouchMovedMovedOrStationary>(
        this);
    TouchEvents::OnTouchMovementBegan.Remove<&PlayerMovement::OnTouchBegan>(this);
    TouchEvents::OnTouchMovementEndedOrCanceled.Remove<&PlayerMovement::OnTouchEndedOrCanceled>(this);
}

void PlayerMovement::OnCollisionEnter2D(const Platform::Collision2D& collision) {
    if (!IsBorder(collision)) {
        return;
    }
    // The drag restarts from where the finger is, so steering into the border drops to 0.
    tempPosB = pointB;
    pointB = pointA;
}

void PlayerMovement::OnCollisionExit2D(const Platform::Collision2D& collision) {
    // With a drag begun at height 1 and the finger at 3, contact brings the steering to 0 and
    // leaving brings back 2. A finger at rest keeps the restarted drag instead.
    if (IsBorder(collision) && currentPhase != TouchPhase::Stationary) {
        pointB = tempPosB;
    }
}





void PlayerMovement::ResetPlayerConfig() {
    StopSmoke();
    EnableGravity();
    // A push still waiting from an earlier start is stopped, so that two cannot launch the player.
    StopRoutine(pushRoutine);
    pushRoutine = StartRoutine(PushPlayerUp());
}


void PlayerMovement::MoveCharacter(float vertical) {
    // `previousDirection` is left alone here, so a reversal is noticed even after a pause at zero.
    if (vertical == 0) {
        ShowFloating();
        return;
    }
    SetAnimatorBool("isFloating", false);
    const GameController* game = GameController::controller;
    if (game != nullptr && game->hasStarted) {
        PlaySmoke();
    }
    SetAnimatorBool("isDescending", vertical < 0);
    SetAnimatorBool("isAscending", vertical > 0);

    if (rb2D == nullptr) {
        return;
    }
    if ((vertical > 0 && previousDirection < 0) || (vertical < 0 && previousDirection > 0)) {
        // A reversal starts at full speed in the new direction.
        reactionStrength = reactionStrengthDefault;
        Vector2 velocity = rb2D->velocity();
        // With `maxSpeedY` 8 and a modifier of 4.9, a turn upwards sets 12.9, and the clamp at the
        // end cuts it to 8 while `canMove` holds.
        if (previousDirection < 0) {
            velocity.y = smoothMovementStrengthModifier + maxSpeedY;
        } else if (previousDirection > 0) {
            velocity.y = -maxSpeedY;
        }
        rb2D->SetVelocity(velocity);
    }
    previousDirection = vertical;
    // With `moveSpeed` 10, a steering value of 2, a frame of 0.02 seconds and `jetpackStrength` 1,
    // this adds 0.4 to the vertical speed.
    movePlayerDirection.y = moveSpeed * vertical * Platform::Time::deltaTime() * jetpackStrength;
    rb2D->SetVelocity(rb2D->velocity() + movePlayerDirection);
    ClampPlayerVelocity();
}

void PlayerMovement::OnGameOver() {
    OnGameOverOrContinue();
}

void PlayerMovement::OnContinue() {
    OnGameOverOrContinue();
}

void PlayerMovement::OnClickContinueButton() {
    const float cameraX = mainCameraTransform != nullptr ? mainCameraTransform->position().x : 0;
    // The default x serves as an offset from the camera: with the camera at 50 and a default of -3
    // the player returns at 47.
    transform().SetPosition({cameraX + defaultPlayerPosition.x, 0, 0});
    // Clears `isDead` before the floating state is entered.
    ResetAnimator();
    SetAnimatorBool("isFloating", true);
    if (anim != nullptr) {
        anim->Play("Floating");
    }
}

void PlayerMovement::OnQuit() {
    StopSmoke();
    ResetAnimator();
    if (anim != nullptr) {
        anim->Play("Idle Standing");
    }
    // The body receives this upright gravity at the next start, through EnableGravity. Until a
    // launch has measured a new distance, the clamp uses the single speed cap.
    gravityModifier = 1;
    playersGravityScale = std::abs(playersGravityScale);
    canCheckDistance = false;
    transform().SetPosition(Platform::ToVector3(defaultPlayerPosition));
}

void PlayerMovement::OnTouchBegan() {
    if (!canMove) {
        return;
    }
    stillMovingFinger = true;
    currentPhase = LeftTouchPhase();
    touchStart = true;
    PlaySmoke();
    pointB = LeftTouchPosition();
}

void PlayerMovement::OnTouchMovedMovedOrStationary() {
    if (!canMove) {
        return;
    }
    stillMovingFinger = true;
    currentPhase = LeftTouchPhase();
    pointA = LeftTouchPosition();
    if (touchStart) {
        PlaySmoke();
    }
}

void PlayerMovement::OnTouchEndedOrCanceled() {
    // Unlike the other touch handlers this one ignores `canMove`, so a finger lifted while
    // movement is off does not leave the flags set.
    stillMovingFinger = false;
    currentPhase = LeftTouchPhase();
    touchStart = false;
    StopSmoke();
}

void PlayerMovement::MovePlayerX() {
    const GameController* game = GameController::controller;
    if (game == nullptr || !game->hasStarted || rb2D == nullptr) {
        return;
    }
    movePlayerVelocity.x = moveSpeed * Platform::Time::deltaTime() + kForwardPushFloor;
    rb2D->SetVelocity(rb2D->velocity() + movePlayerVelocity);
}

void PlayerMovement::OnGameOverOrContinue() {
    stillMovingFinger = false;
    currentPhase = TouchPhase::Ended;
    touchStart = false;
    if (CameraShake* shake = CameraShake::controller) {
        shake->StartShakeCamera(2, 0.25f);
    }
    StopSmoke();
    if (anim != nullptr) {
        anim->SetEnabled(true);
    }
    SetAnimatorBool("isAscending", false);
    SetAnimatorBool("isDescending", false);
    SetAnimatorBool("isFloating", false);
    SetAnimatorBool("isDead", true);
}

Platform::Routine PlayerMovement::PushPlayerUp() {
    ct = cm != nullptr ? &cm->body : nullptr;
    if (anim != nullptr) {
        anim->SetTrigger("Jump");
    }
    // A restart can come during either wait, so RunBroken is asked after each one before the
    // routine goes on.
    co_await Platform::Seconds{pushPlayerUpAfter};
    if (RunBroken()) {
        co_return;
    }
    LaunchPush();
    co_await Platform::Seconds{4};
    if (RunBroken()) {
        co_return;
    }
    playerDefaultXDistance = GetPlayerDistance();
    // Set after the distance is stored, since the clamp starts comparing with it as soon as this
    // is true.
    canCheckDistance = true;
}




void PlayerMovement::ShowFloating() {
    SetAnimatorBool("isAscending", false);
    SetAnimatorBool("isDescending", false);
    SetAnimatorBool("isFloating", true);
}


Platform::Vector2 PlayerMovement::LeftTouchPosition() const {
    const TouchController* touches = TouchController::controller;
    return touches != nullptr ? touches->leftTouchPosition : Vector2::Zero();
}

} // namespace QuorvexAstronaut::NS_Player
