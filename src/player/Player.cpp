/*
 * Decides when the player is knocked out and what protects it. A hazard goes through
 * HazardContact, which asks JudgeHit and then raises the knock-out; leaving the screen is found by
 * the timed test in Update and raised through GameOverConfig. Both end in RaiseGameOverOrContinue
 * on the shared GameController, whose flags are read here for the verdict. When the continue timer
 * completes, a routine makes the player blink and sets `isInvulnerable` for that time; clearing
 * the flag from elsewhere ends it early.
 */
#include "player/Player.h"

#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "core/VibrationController.h"
#include "platform/physics/CapsuleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "player/PlayerMovementOnlyTouch.h"
#include "services/RewardAdController.h"

namespace QuorvexAstronaut::NS_Player {

using NS_Core::VibrationController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::RewardAdController;
using NS_Events::GameEvents;
using NS_Events::UIEvents;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr int kLeaveScreenVibration = 250;
constexpr int kHazardVibration = 200;
/// Where the blinking puts the rig to hide it: out of the drawn depth range.
constexpr Vector3 kHiddenRigPosition{0, 0, -20};
/// The blinking ends once this many seconds of shown phases have been counted.
constexpr float kBlinkLength = 1.0f;
/// Where the camera rig is re-seated when the player is sent home.
constexpr Vector3 kCameraRigHome{0.03999996f, 0, -10};

} // namespace

// The guns' mount must be set before this runs, or the default height stays 0. The inverted height
// is a fixed -0.2, not the mirrored default.
void Player::Awake() {
    if (playerCanons != nullptr) {
        const Vector3 local = playerCanons->localPosition();
        canonDefaultPos = {local.x, local.y};
        canonDefaultYPos = local.y;
    }
    canonInvertedYPos = -0.2f;
    mainCam = Platform::Camera::main();
}

void Player::OnEnable() {
    GameEvents::OnContinue.Add<&Player::OnContinue>(this);
    GameEvents::OnContinueTimerComplete.Add<&Player::OnContinueTimerComplete>(this);
    UIEvents::OnClickStartButton.Add<&Player::OnStart>(this);
    GameEvents::OnGameOver.Add<&Player::OnGameOver>(this);
    UIEvents::OnClickQuitGame.Add<&Player::OnQuit>(this);
}

void Player::Start() {
    const Vector3 position = transform().position();
    playerStartingPos = {position.x, position.y};
}

void Player::Update() {
    CheckBoundsUntilWholePlayerGone();
}

void Player::OnDisable() {
    GameEvents::OnContinue.Remove<&Player::OnContinue>(this);
    GameEvents::OnContinueTimerComplete.Remove<&Player::OnContinueTimerComplete>(this);
    UIEvents::OnClickStartButton.Remove<&Player::OnStart>(this);
    GameEvents::OnGameOver.Remove<&Player::OnGameOver>(this);
    UIEvents::OnClickQuitGame.Remove<&Player::OnQuit>(this);
}

// Two calls cancel each other, so entering and leaving the gravity field must each call this once.
void Player::ChangeGravityModifier() {
    if (playerMovement != nullptr) {
        playerMovement->gravityModifier = -playerMovement->gravityModifier;
    }
    ChangePlayerTransformsForGravityTrap();
}

void Player::ChangePlayerTransformsForGravityTrap() {
    if (playerRigTransform == nullptr || playerCanons == nullptr) {
        return;
    }
    // With a scale y of 1 the first call gives -1 and puts the guns at -0.2; the next gives 1 and
    // the default height. The x scale is set to 1 whatever it was.
    const Vector3 scale = playerRigTransform->localScale();
    playerRigTransform->SetLocalScale({1, -scale.y, scale.z});
    const float y = playerRigTransform->localScale().y < 0 ? canonInvertedYPos : canonDefaultYPos;
    canonDefaultPos.y = y;
    playerCanons->SetLocalPosition({canonDefaultPos.x, y, 0});
}

// The routine's handle is not kept; clearing `isInvulnerable` is what ends it early.
void Player::MakePlayerInvulnerable() {
    StartRoutine(MakePlayerInvulnerableInternal());
}

void Player::ResetPlayersPosition() {
    transform().SetPosition({playerStartingPos.x, playerStartingPos.y, 0});
    if (mainCam != nullptr) {
        const Vector3 player = transform().position();
        // The camera keeps its own depth; only x and y follow the player.
        mainCam->transform().SetPosition({player.x, player.y, mainCam->transform().position().z});
    }
    if (virtualCamera != nullptr) {
        virtualCamera->SetEnabled(false);
        virtualCamera->transform().SetPositionAndRotation(kCameraRigHome, 0);
        virtualCamera->SetEnabled(true);
    }
}

void Player::ResetPlayerRigidBody2D() {
    if (rb2D != nullptr) {
        rb2D->SetVelocity({0, 0});
    }
}

void Player::PlayHeadStarsFXOnGameOver() {
    if (headStarsFX != nullptr) {
        headStarsFX->Play();
    }
}

void Player::GameOverConfig() {
    GameController* game = GameController::controller;
    VibrationController::Vibrate(kLeaveScreenVibration);
    ResetPlayerRigidBody2D();
    if (game == nullptr) {
        return;
    }
    // Leaving the screen ends the life whatever protects the player from hazards.
    game->canDie = true;
    game->RaiseGameOverOrContinue();
}

void Player::CheckBoundsUntilWholePlayerGone() {
    if (!CheckTimeForUpdate(kBoundsCheckInterval)) {
        return;
    }
    const GameController* game = GameController::controller;
    // Once `isGameOver` is set, no further exit is raised.
    if (game == nullptr || game->isGameOver || mainCam == nullptr) {
        return;
    }
    const Vector3 position = transform().position();
    // With the camera at x 10 and a width of 20 the limit is -1, one unit past the left edge.
    // Returning here keeps one pass from raising the knock-out twice.
    if (position.x < mainCam->transform().position().x - game->screenWidth * 0.5f - 1) {
        GameOverConfig();
        return;
    }
    // The vertical bounds are fixed world heights: the camera never moves vertically.
    const float height = capsuleCollider2D != nullptr ? capsuleCollider2D->size().y : 0;
    // Only the side gravity pulls towards is tested. With a `screenHeight` of 5 and a body height
    // of 2 the limits are -6.9 and 6.9; a missing rigid body counts as normal gravity.
    const float gravityScale = rb2D != nullptr ? rb2D->gravityScale() : 0;
    if (gravityScale >= 0) {
        if (position.y < -game->screenHeight - height + 0.1f) {
            GameOverConfig();
        }
    } else if (position.y > game->screenHeight + height - 0.1f) {
        GameOverConfig();
    }
}

Player* Player::Of(const Platform::Collider2D& other) {
    return other.gameObject().GetComponent<Player>();
}

// Protection is tested before `isGameOver`, so a shielded or blinking player gives Protected even
// after a knock-out. A missing controller counts as NotPlayer, which lets HazardContact use the
// controller once it has KnockedOut.
HitOutcome Player::JudgeHit(const Player* player) {
    const GameController* game = GameController::controller;
    if (player == nullptr || game == nullptr) {
        return HitOutcome::NotPlayer;
    }
    if (!game->canDie || game->isInvulnerable) {
        return HitOutcome::Protected;
    }
    return game->isGameOver ? HitOutcome::AlreadyKnockedOut : HitOutcome::KnockedOut;
}

HitOutcome Player::HazardContact(Player* player, float hazardX, float backPushSpeed,
                                 const std::function<void()>& effects,
                                 const std::function<void()>& afterCollision) {
    const HitOutcome outcome = JudgeHit(player);
    if (outcome == HitOutcome::NotPlayer || outcome == HitOutcome::Protected) {
        return outcome;
    }
    if (outcome == HitOutcome::KnockedOut) {
        GameController& game = *GameController::controller;
        // With the camera at x 10 and a width of 20, hazards left of 21 vibrate.
        const Platform::Camera* camera = player->mainCam;
        // A hazard still beyond the right edge gives no shake of the phone.
        if (camera != nullptr && hazardX < camera->transform().position().x + game.screenWidth / 2 + 1) {
            VibrationController::Vibrate(kHazardVibration);
        }
        if (effects) {
            effects();
        }
        if (player->rb2D != nullptr) {
            player->rb2D->SetVelocity({-backPushSpeed, 0});
        }
        if (player->playerMovement != nullptr) {
            player->playerMovement->ClampPlayerVelocity();
        }
        game.RaiseGameOverOrContinue();
    }
    if (afterCollision) {
        afterCollision();
    }
    return outcome;
}

// Nothing happens at this event; the blinking starts when the continue timer completes.
void Player::OnContinue() {}

void Player::OnContinueTimerComplete() {
    MakePlayerInvulnerable();
}

// A blinking still under way sees the cleared flag at its next step and stops.
void Player::OnStart() {
    if (GameController* game = GameController::controller) {
        game->isInvulnerable = false;
    }
}

void Player::OnGameOver() {
    PlayHeadStarsFXOnGameOver();
}

// The quit can fall in a hidden phase, so the rig is brought back at once; the stars already
// emitted are cleared too.
void Player::OnQuit() {
    if (playerRigTransform != nullptr) {
        playerRigTransform->SetLocalPosition({0, 0, 0});
    }
    if (headStarsFX != nullptr) {
        headStarsFX->Stop(true, Platform::ParticleSystem::StopBehavior::StopEmittingAndClear);
    }
}

// Lasts 2 seconds when nothing interrupts it: one step of waiting, 20 hidden steps and the 19
// shown waits between them, 40 steps of 0.05. Only shown phases add to `counter`, which is why a
// limit of 1 stands for twice that time.
Platform::Routine Player::MakePlayerInvulnerableInternal() {
    // Read again before every wait: start, quit or a failed advertisement may clear the flag
    // meanwhile, and the blinking then ends at its next step.
    const auto invulnerable = [] {
        const GameController* game = GameController::controller;
        return game != nullptr && game->isInvulnerable;
    };
    if (GameController* game = GameController::controller) {
        game->isInvulnerable = true;
    }
    NS_Core::NS_Singleton::FXAudioController::Play(
        &NS_Core::NS_Singleton::FXAudioController::FxPool::continueFlicking);
    // Every exit from the loop below reaches the last line, which must undo this; otherwise the
    // player would go on passing through that layer.
    Platform::Physics2D::IgnoreLayerCollision(kPlayerLayer, kPassThroughLayer, true);
    // Single precision on purpose: the 20th addition gives 1.0000001, which ends the blinking
    // after exactly 20 hidden and shown phases.
    float counter = 0;
    if (invulnerable()) {
        co_await Platform::Seconds{kBlinkStep};
        while (true) {
            if (playerRigTransform != nullptr) {
                playerRigTransform->SetLocalPosition(kHiddenRigPosition);
            }
            // A break here leaves the rig hidden; the restore after the loop brings it back.
            if (!invulnerable()) {
                break;
            }
            co_await Platform::Seconds{kBlinkStep};
            if (playerRigTransform != nullptr) {
                playerRigTransform->SetLocalPosition({0, 0, 0});
            }
            counter += kBlinkStep;
            if (counter > kBlinkLength || !invulnerable()) {
                break;
            }
            co_await Platform::Seconds{kBlinkStep};
        }
    }
    if (RewardAdController* ads = RewardAdController::controller) {
        ads->continueAdStarted = false;
    }
    GameController* game = GameController::controller;
    // When the flag is still set, the blinking ran its full length and the last shown phase has
    // already put the rig back.
    if (playerRigTransform != nullptr && (game == nullptr || !game->isInvulnerable)) {
        playerRigTransform->SetLocalPosition({0, 0, 0});
    }
    if (game != nullptr) {
        game->isInvulnerable = false;
    }
    Platform::Physics2D::IgnoreLayerCollision(kPlayerLayer, kPassThroughLayer, false);
}

} // namespace QuorvexAstronaut::NS_Player
