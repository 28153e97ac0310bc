/*
 * Turns the movement touch into flight. The touch handlers record flags and switch sound and
 * smoke; each physics step ControlsFixedUpdate reads the flags and adds thrust or fall to the
 * vertical velocity, while Update adds the forward push and caps the result. The start button runs
 * PushPlayerUp, a timed routine that launches the body and then opens vertical control through
 * canMoveY. A knock-out clears the flags, the continue button puts the astronaut back near the
 * camera, and a quit returns it home and closes vertical control.
 */
#include "player/PlayerMovementOnlyTouch.h"

#include "core/CameraShake.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/TouchEvents.h"
#include "core/UIEvents.h"
#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "player/TouchController.h"

namespace QuorvexAstronaut {

using NS_Core::NS_Singleton::CameraShake;
using NS_Core::NS_Singleton::FXAudioController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TouchController;
using NS_Events::GameEvents;
using NS_Events::TouchEvents;
using NS_Events::UIEvents;
using Platform::TouchPhase;
using Platform::Vector2;

namespace {

constexpr float kForwardPushFloor = 10;
constexpr float kGameOverShakeIntensity = 2;
constexpr float kGameOverShakeTime = 0.25f;


} // namespace


// Each handler added here has its Remove in OnDisable; a new one needs both, or it stays
// registered after the component is switched off.
void PlayerMovementOnlyTouch::OnEnable() {
    GameEvents::OnContinue.Add<&PlayerMovementOnlyTouch::OnContinue>(this);
    GameEvents::OnGameOver.Add<&PlayerMovementOnlyTouch::OnGameOver>(this);
    UIEvents::OnClickContinueButton.Add<&PlayerMovementOnlyTouch::OnClickContinueButton>(this);
    UIEvents::OnClickStartButton.Add<&PlayerMovementOnlyTouch::OnStart>(this);
    UIEvents::OnClickQuitGame.Add<&PlayerMovementOnlyTouch::OnQuit>(this);
    TouchEvents::OnTouchMovementMovedOrStationary
        .Add<&PlayerMovementOnlyTouch::OnTouchMovedMovedOrStationary>(this);
    TouchEvents::OnTouchMovementBegan.Add<&PlayerMovementOnlyTouch::OnTouchBegan>(this);
    TouchEvents::OnTouchMovementEndedOrCanceled.Add<&PlayerMovementOnlyTouch::OnTouchEndedOrCanceled>(this);
}

void PlayerMovementOnlyTouch::Start() {
    ct = cm != nullptr ? &cm->body : nullptr;
    if (rb2D != nullptr) {
        // This is the base that ApplyGravity multiplies by gravityModifier: a body scale of 0.5
        // becomes -0.5 while the modifier is -1.
        playersGravityScale = rb2D->gravityScale();
    } else {
        Platform::Log::Error("PlayerMovementOnlyTouch: no rigid body set");
    }
    defaultPlayerPosition = Platform::ToVector2(transform().position());
}

void PlayerMovementOnlyTouch::FixedUpdate() {
    ControlsFixedUpdate();
}

void PlayerMovementOnlyTouch::Update() {
    MovePlayerX();
    ClampPlayerVelocity();
}

void PlayerMovementOnlyTouch::OnDisable() {
    GameEvents::OnContinue.Remove<&PlayerMovementOnlyTouch::OnContinue>(this);
    GameEvents::OnGameOver.Remove<&PlayerMovementOnlyTouch::OnGameOver>(this);
    UIEvents::OnClickContinueButton.Remove<&PlayerMovementOnlyTouch::OnClickContinueButton>(this);
    UIEvents::OnClickStartButton.Remove<&PlayerMovementOnlyTouch::OnStart>(this);
    UIEvents::OnClickQuitGame.Remove<&PlayerMovementOnlyTouch::OnQuit>(this);
    TouchEvents::OnTouchMovementMovedOrStationary
        .Remove<&PlayerMovementOnlyTouch::OnTouchMovedMovedOrStationary>(this);
    TouchEvents::OnTouchMovementBegan.Remove<&PlayerMovementOnlyTouch::OnTouchBegan>(this);
    TouchEvents::OnTouchMovementEndedOrCanceled.Remove<&PlayerMovementOnlyTouch::OnTouchEndedOrCanceled>(
        this);
}





void PlayerMovementOnlyTouch::ResetPlayerConfig() {
    StopSmoke();
    EnableGravity();
    // A restart within the previous launch must not leave two launches running.
    StopRoutine(pushRoutine);
    pushRoutine = StartRoutine(PushPlayerUp());
}


void PlayerMovementOnlyTouch::PlayJetpackAudio() {
    const GameController* game = GameController::controller;
    const FXAudioController* fx = FXAudioController::controller;
    if (game == nullptr || game->isGameOver || Platform::Time::timeScale() == 0 || fx == nullptr ||
        !fx->isAudioOn || !canMove || fx->audioSource == nullptr) {
        return;
    }
    fx->audioSource->Play();
}

void PlayerMovementOnlyTouch::StopJetpackAudio() {
    const FXAudioController* fx = FXAudioController::controller;
    if (fx != nullptr && fx->isAudioOn && fx->audioSource != nullptr) {
        fx->audioSource->Stop();
    }
}

void PlayerMovementOnlyTouch::OnStart() {
    gravityModifier = 1;
    ApplyGravity();
    ResetPlayerConfig();
}

void PlayerMovementOnlyTouch::OnGameOver() {
    OnGameOverOrContinue();
}

// The OnContinue event is handled as a knock-out, just like game over; it is OnClickContinueButton
// that puts the astronaut back into its floating state.
void PlayerMovementOnlyTouch::OnContinue() {
    OnGameOverOrContinue();
}

// Home x serves as an offset from the camera: with the camera at 120 and home at -4 the astronaut
// reappears at x 116, y 0. ResetAnimator must run before isFloating is set, since it clears the
// animator's bools.
void PlayerMovementOnlyTouch::OnClickContinueButton() {
    const float cameraX = mainCameraTransform != nullptr ? mainCameraTransform->position().x : 0;
    MoveTo({cameraX + defaultPlayerPosition.x, 0, 0});
    ResetAnimator();
    SetAnimatorBool("isFloating", true);
    if (anim != nullptr) {
        anim->Play("Floating");
    }
}

// PushPlayerUp is not stopped here; it ends itself through RunBroken after its current wait.
// Clearing canMoveY keeps ControlsFixedUpdate from moving the body until the next launch sets it
// again.
void PlayerMovementOnlyTouch::OnQuit() {
    stillMovingFinger = false;
    currentTouchPhase = TouchPhase::Ended;
    touchStart = false;
    StopJetpackAudio();
    if (rb2D != nullptr) {
        rb2D->SetVelocity(Vector2::Zero());
    }
    StopSmoke();
    ResetAnimator();
    if (anim != nullptr) {
        anim->Play("Idle Standing");
    }
    gravityModifier = 1;
    ApplyGravity();
    canCheckDistance = false;
    MoveTo(Platform::ToVector3(defaultPlayerPosition));
    canMoveY = false;
}

void PlayerMovementOnlyTouch::OnTouchBegan() {
    if (!canMove) {
        return;
    }
    stillMovingFinger = true;
    currentTouchPhase = LeftTouchPhase();
    PlayJetpackAudio();
    touchStart = true;
    if (canMove && touchStart) {
        PlaySmoke();
    }
}

// A finger first accepted here, for instance one that went down while canMove was clear, sets
// stillMovingFinger alone. That is enough for thrust, since ControlsFixedUpdate takes either flag,
// but touchStart stays clear and the jetpack sound is not started.
void PlayerMovementOnlyTouch::OnTouchMovedMovedOrStationary() {
    if (!canMove) {
        return;
    }
    stillMovingFinger = true;
    currentTouchPhase = LeftTouchPhase();
    if (touchStart) {
        PlaySmoke();
    }
}

// Unlike the other two touch handlers this one ignores canMove: a release missed while movement is
// locked would leave the flags set and the thrust running.
void PlayerMovementOnlyTouch::OnTouchEndedOrCanceled() {
    stillMovingFinger = false;
    currentTouchPhase = LeftTouchPhase();
    StopJetpackAudio();
    touchStart = false;
    StopSmoke();
}

void PlayerMovementOnlyTouch::MovePlayerX() {
    const GameController* game = GameController::controller;
    if (game == nullptr || !game->hasStarted || rb2D == nullptr) {
        return;
    }
    // Never less than the floor a frame, so the x velocity always ends at the cap after the clamp.
    movePlayerVelocity.x = moveSpeed * Platform::Time::deltaTime() + kForwardPushFloor;
    rb2D->SetVelocity(rb2D->velocity() + movePlayerVelocity);
}

// Adds one step of thrust or fall to the body's current velocity. With moveSpeed 5,
// jetpackStrength 10 and a step of 0.02 s, a held touch adds 1 to y; if downCurve gives 0.6 at 5,
// a released one adds -0.6. A gravityModifier of -1 flips both signs.
void PlayerMovementOnlyTouch::ControlsFixedUpdate() {
    if (!canMoveY || rb2D == nullptr) {
        return;
    }
    const float step = Platform::Time::deltaTime();
    const float gravity = static_cast<float>(gravityModifier);
    float dy = 0;
    if (touchStart || stillMovingFinger) {
        PressureFx(1);
        dy = moveSpeed * gravity * step * jetpackStrength;
    } else {
        PressureFx(0);
        dy = -downCurve.Evaluate(moveSpeed) * gravity * step * jetpackStrength;
    }
    movePlayerDirection.y = dy;
    rb2D->SetVelocity(rb2D->velocity() + movePlayerDirection);
    // Capped here too, so that thrust added in a physics step does not wait for the next Update.
    ClampPlayerVelocity();
}

// Just the sign of vertical counts: above 0 is ascent, anything else descent. The opposite bool is
// cleared before the new one is set, so the two are not left on together.
void PlayerMovementOnlyTouch::PressureFx(float vertical) {
    SetAnimatorBool("isFloating", false);
    const GameController* game = GameController::controller;
    if (vertical > 0 && game != nullptr && game->hasStarted) {
        PlaySmoke();
    }
    if (vertical > 0) {
        SetAnimatorBool("isDescending", false);
        SetAnimatorBool("isAscending", true);
        PlaySmoke();
    } else {
        StopSmoke();
        SetAnimatorBool("isAscending", false);
        SetAnimatorBool("isDescending", true);
    }
}

// Both touch flags have to go, as either one alone would keep the thrust on. canMoveY is not
// touched, so if it was open the body goes on falling along downCurve.
void PlayerMovementOnlyTouch::OnGameOverOrContinue() {
    stillMovingFinger = false;
    currentTouchPhase = TouchPhase::Ended;
    touchStart = false;
    StopJetpackAudio();
    if (CameraShake* shake = CameraShake::controller) {
        shake->StartShakeCamera(kGameOverShakeIntensity, kGameOverShakeTime);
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

// With pushPlayerUpAfter at 2, the push comes 2 s after the start, vertical control at 3 s and the
// distance reading at 6 s. RunBroken is asked after each wait, because otherwise a quit in between
// would be followed by canMoveY or canCheckDistance being switched on again.
Platform::Routine PlayerMovementOnlyTouch::PushPlayerUp() {
    if (anim != nullptr) {
        anim->SetTrigger("Jump");
    }
    co_await Platform::Seconds{pushPlayerUpAfter};
    if (RunBroken()) {
        co_return;
    }
    LaunchPush();
    co_await Platform::Seconds{1};
    if (RunBroken()) {
        co_return;
    }
    canMoveY = true;
    co_await Platform::Seconds{3};
    if (RunBroken()) {
        co_return;
    }
    playerDefaultXDistance = GetPlayerDistance();
    canCheckDistance = true;
}




void PlayerMovementOnlyTouch::MoveTo(Platform::Vector3 position) {
    transform().SetPosition(position);
}


} // namespace QuorvexAstronaut
