/*
 * Holds the physics and animation steps that a movement class builds on: speed limits, gravity,
 * the launch and null-checked access to animator, smoke and touch. LaunchPush sets `hasStarted` on
 * the shared GameController. The clamp compares distances once `canCheckDistance` is set, so a
 * subclass must store `playerDefaultXDistance` first.
 */
#include "player/PlayerMovementCommon.h"

#include "core/GameController.h"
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

using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TouchController;
using Platform::Vector2;

void PlayerMovementCommon::Awake() {
    movePlayerVelocity = Vector2::Zero();
    movePlayerDirection = Vector2::Zero();
    mainCamera = Platform::Camera::main();
    mainCameraTransform = mainCamera != nullptr ? &mainCamera->transform() : nullptr;
}

void PlayerMovementCommon::ClampPlayerVelocity() {
    if (rb2D == nullptr) {
        return;
    }
    float capX = maxSpeedX;
    // With a stored distance of 3, a current one of 4 and `maxSpeedX` 6, the cap is 12.
    if (canCheckDistance && GetPlayerDistance() > playerDefaultXDistance) {
        // Lagging further behind the camera than at launch: catch up at double speed.
        capX = 2 * maxSpeedX;
    }
    Vector2 velocity = rb2D->velocity();
    if (canMove) {
        velocity.y = Platform::Mathf::Clamp(velocity.y, -maxSpeedY, maxSpeedY);
    }
    // The lower bound of 0 means the player cannot move backwards after a clamp; vertical speed
    // stays unlimited while `canMove` is clear.
    velocity.x = Platform::Mathf::Clamp(velocity.x, 0.0f, capX);
    rb2D->SetVelocity(velocity);
}

void PlayerMovementCommon::ApplyGravity() {
    if (rb2D == nullptr) {
        return;
    }
    // A scale of 0.5 with a modifier of -1 gives -0.5, which pulls upwards.
    const float scale = playersGravityScale * static_cast<float>(gravityModifier);
    if (rb2D->gravityScale() != scale) {
        rb2D->SetGravityScale(scale);
    }
}

void PlayerMovementCommon::EnableGravity() {
    if (rb2D != nullptr) {
        rb2D->SetGravityScale(playersGravityScale * static_cast<float>(gravityModifier));
    }
}

float PlayerMovementCommon::GetPlayerDistance() const {
    const float cameraX = mainCameraTransform != nullptr ? mainCameraTransform->position().x : 0;
    // Positive while the player is left of the camera, growing as it falls behind.
    return cameraX - transform().position().x;
}

void PlayerMovementCommon::ResetAnimator() {
    if (anim == nullptr) {
        return;
    }
    // A trigger still waiting could otherwise start the jump later.
    anim->ResetTrigger("Jump");
    anim->SetBool("isAscending", false);
    anim->SetBool("isDescending", false);
    anim->SetBool("isFloating", false);
    anim->SetBool("isDead", false);
}

void PlayerMovementCommon::LaunchPush() {
    if (ct != nullptr) {
        ct->screenX = kLaunchScreenX;
    }
    if (rb2D != nullptr) {
        // A `pushForce` of 500 over a frame of 0.02 seconds adds 10 to both axes; the clamps then
        // allow at most half of `maxSpeedX` and no downward speed.
        Vector2 velocity = rb2D->velocity() + Vector2::One() * pushForce * Platform::Time::deltaTime();
        velocity.x = Platform::Mathf::Clamp(velocity.x, 0.0f, maxSpeedX * 0.5f);
        velocity.y = Platform::Mathf::Clamp(velocity.y, 0.0f, maxSpeedY);
        rb2D->SetVelocity(velocity);
    }
    if (GameController* game = GameController::controller) {
        game->hasStarted = true;
    }
}

bool PlayerMovementCommon::RunBroken() {
    const GameController* game = GameController::controller;
    // Without a controller the run counts as unbroken, so a waiting routine carries on.
    return game != nullptr && game->restartGameBreakCoroutine;
}

void PlayerMovementCommon::PlaySmoke() {
    if (smokeTrail != nullptr) {
        smokeTrail->Play();
    }
}

void PlayerMovementCommon::StopSmoke() {
    if (smokeTrail != nullptr) {
        smokeTrail->Stop();
    }
}

void PlayerMovementCommon::SetAnimatorBool(const char* name, bool value) {
    if (anim != nullptr) {
        anim->SetBool(name, value);
    }
}

Platform::TouchPhase PlayerMovementCommon::LeftTouchPhase() const {
    const TouchController* touches = TouchController::controller;
    return touches != nullptr ? touches->leftTouch.phase : Platform::TouchPhase::Ended;
}

} // namespace QuorvexAstronaut
