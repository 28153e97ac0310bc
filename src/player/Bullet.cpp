/*
 * Flies a pooled shot from reuse until it is hidden again. OnObjectReuse starts the Move routine,
 * which sets the velocity and checks the bounds each frame, and for enemy bullets a life timer as
 * well. A hit or the timer ends in Die, which bursts; leaving the view ends in CheckBounds, which
 * hides without a burst. Both deactivate the object, and that is what ends Move and makes a later
 * Die do nothing.
 */
#include "player/Bullet.h"

#include "core/FXAudioController.h"
#include "core/FX_Assets.h"
#include "core/GameController.h"
#include "core/PoolManager.h"
#include "core/TimeController.h"
#include "core/VibrationController.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "player/Player.h"

namespace QuorvexAstronaut::NS_PlayerAssets {

using NS_Core::NS_Singleton::FXAudioController;
using NS_Core::NS_Singleton::GameController;

namespace {

/// Milliseconds a player's bullet buzzes when it bursts on screen.
constexpr long kBurstVibration = 100;

} // namespace

void Bullet::Awake() {
    mainCam = Platform::Camera::main();
}

void Bullet::OnTriggerEnter2D(Platform::Collider2D& other) {
    if (bulletType == playerBullet) {
        auto* target = other.gameObject().GetComponent<NS_Traps::IDestroyable>();
        // Checked before any damage, so a player's bullet flies on through whatever cannot be
        // destroyed or sits on the undamaged layer.
        if (target == nullptr || other.gameObject().layer() == kUndamagedLayer) {
            return;
        }
        target->TakeDamage(damage);
        Die(false);
        return;
    }
    if (NS_Player::Player::Of(other) == nullptr) {
        return;
    }
    GameController* game = GameController::controller;
    // canDie is what the shield power-up switches off, see
    // ItemFunctioning::ActivateShieldAssetAroundPlayer.
    if (game == nullptr || !game->canDie || game->isInvulnerable) {
        return; // a shielded or blinking player lets it fly on
    }
    FXAudioController::Play(&FXAudioController::FxPool::deathByBullet, true);
    game->RaiseGameOverOrContinue();
    Die(false);
}

void Bullet::OnObjectReuse() {
    // A routine still running from an earlier flight is stopped first, or two would drive the same
    // bullet.
    if (IsRoutineRunning(moveRoutine)) {
        StopRoutine(moveRoutine);
    }
    moveRoutine = StartRoutine(Move());
    if (ps != nullptr) {
        ps->Play();
    }
    if (bulletType == enemyBullet) {
        // An old timer would cut the new flight short: with a lifeSpan of 4, one started 3 seconds
        // before the reuse would burst the bullet after 1.
        if (IsRoutineRunning(lifeRoutine)) {
            StopRoutine(lifeRoutine);
        }
        lifeRoutine = StartRoutine(DieAfterLifeSpan());
    }
    CheckBounds();
}

void Bullet::TakeDamage(int /*damage*/) {
    Die(false);
}

void Bullet::Die(bool /*deathByItem*/) {
    if (!gameObject().activeInHierarchy()) {
        return; // already burst this step
    }
    const Platform::Vector3 at = transform().position();
    // Only the right edge is tested. With the camera at x = 10 and a width of 20 the edge is 20,
    // while CheckBounds hides at 21, so a burst between the two does not buzz.
    if (bulletType == playerBullet && at.x < CameraX() + GameController::ScreenWidth() * 0.5f) {
        NS_Core::VibrationController::Vibrate(kBurstVibration);
    }
    if (ps != nullptr) {
        ps->Stop();
    }
    NS_Core::FX_Assets* fx = NS_Core::FX_Assets::Controller();
    auto* pools = NS_Core::NS_Singleton::PoolManager::controller;
    if (bulletType == playerBullet) {
        FXAudioController::Play(&FXAudioController::FxPool::playerBulletBurstMeteor);
        if (fx != nullptr && pools != nullptr) {
            pools->ReuseObject(fx->playerBulletBurstFX, {at.x, at.y, 0});
        }
    } else if (fx != nullptr && pools != nullptr) {
        pools->ReuseObject(fx->EnemyBulletBurstFX, {at.x, at.y, 0});
    }
    // Comes last because the check at the top of Die reads this state.
    gameObject().SetActive(false);
}

void Bullet::CheckBounds() {
    const Platform::Vector3 at = transform().position();
    const float camX = CameraX();
    const float w = GameController::ScreenWidth();
    const float h = GameController::ScreenHeight();
    // The margins are 1 unit on the right and 3 on the left, and the vertical limit is a full
    // screen height either side of y = 0, whatever the camera's y. With the camera at x = 10,
    // width 20 and height 10, a bullet stays while -3 < x < 21 and -10 < y < 10.
    if (at.x >= camX + w * 0.5f + 1 || at.x <= camX - w * 0.5f - 3 || at.y >= h || at.y <= -h) {
        gameObject().SetActive(false);
    }
}

Platform::Routine Bullet::Move() {
    while (gameObject().activeInHierarchy()) {
        // The speed is scaled by the frame time, as the bullets were tuned with it.
        float speed = moveSpeed * Platform::Time::deltaTime();
        // The velocity is set again every frame, so a change of enemyTimeScale reaches enemy
        // bullets already in flight; player bullets ignore it.
        if (bulletType == enemyBullet) {
            speed *= NS_Core::NS_Singleton::TimeController::enemyTimeScale;
        }
        if (rb2D != nullptr) {
            const Platform::Vector3 right = transform().right();
            rb2D->SetVelocity({right.x * speed, right.y * speed});
        }
        CheckBounds();
        co_await Platform::NextFrame{};
    }
}

Platform::Routine Bullet::DieAfterLifeSpan() {
    co_await Platform::Seconds{lifeSpan};
    Die(false);
}

float Bullet::CameraX() const {
    const Platform::Camera* cam = mainCam != nullptr ? mainCam : Platform::Camera::main();
    return cam != nullptr ? cam->transform().position().x : 0;
}

} // namespace QuorvexAstronaut::NS_PlayerAssets
