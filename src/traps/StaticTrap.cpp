/*
 * Gives an indestructible obstacle its contact handling, its reset on reuse and its hiding.
 * Trigger and solid contacts both end in OnPlayerContact, which first deals with player bullets
 * and then hands the other object to the base class's hit rule. OnObjectReuse wipes what the last
 * use left on the pooled copy and restarts the base movement loop, whose frames here only test
 * whether the obstacle has been left behind.
 */
#include "traps/StaticTrap.h"

#include "core/FX_Assets.h"
#include "meta/AchievementController.h"
#include "meta/AchievementNames.h"
#include "platform/math/Random.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "player/Bullet.h"
#include "player/Player.h"

namespace QuorvexAstronaut::NS_Traps {

using Platform::RigidbodyConstraints2D;

void StaticTrap::Start() {
    // Every sprite pivots on its centre (normalised sprite coordinates).
    if (spriteRenderer != nullptr && spriteRenderer->sprite != nullptr) {
        spritePivotBKP = {0.5f, 0.5f};
    }
}

void StaticTrap::OnTriggerEnter2D(Platform::Collider2D& other) {
    OnPlayerContact(other);
}

void StaticTrap::OnCollisionEnter2D(const Platform::Collision2D& collision) {
    if (collision.collider != nullptr) {
        OnPlayerContact(*collision.collider);
    }
}

// The trap type decides between the frozen and the free form. Scale, constraints and rotation are
// written in both cases, so nothing from the last use carries over.
void StaticTrap::OnObjectReuse() {
    transform().SetLocalRotation(0);
    if (trapType == staticRotate) {
        const float scale = Platform::Random::Range(minScale, maxScale);
        // One random factor serves x and y, so the shape keeps its proportions.
        transform().SetLocalScale({scale, scale, 1});
        if (rb2D != nullptr) {
            rb2D->SetConstraints(RigidbodyConstraints2D::None);
        }
        transform().SetLocalRotation(static_cast<float>(Platform::Random::Range(0, 360)));
    } else {
        transform().SetLocalScale({1, 1, 1});
        if (rb2D != nullptr) {
            rb2D->SetConstraints(RigidbodyConstraints2D::FreezeAll);
        }
    }
    // A reused body can still carry the speed and spin of its last use, and would drift off with
    // them if they were not cleared.
    if (rb2D != nullptr) {
        rb2D->SetVelocity({0, 0});
        rb2D->SetAngularVelocity(0);
    }
    RestartMove();
}

// The parent is the pooled copy itself, so switching it off hides the obstacle together with its
// siblings. An obstacle without a parent hides its own object.
void StaticTrap::MoveStep() {
    Platform::Transform* parent = transform().parent();
    HideWhenLeftBehind(parent != nullptr ? parent->gameObject() : gameObject());
}

void StaticTrap::OnPlayerContact(Platform::Collider2D& other) {
    // A player's bullet is spent on the rock, which takes no damage.
    if (auto* bullet = other.gameObject().GetComponent<NS_PlayerAssets::Bullet>();
        bullet != nullptr && bullet->bulletType == NS_PlayerAssets::playerBullet) {
        bullet->Die(false);
        return;
    }
    NS_Player::Player* player = NS_Player::Player::Of(other);
    // The empty second argument means nothing extra runs after the hit. The lambda uses player
    // without a null test, so it relies on the hit rule running effects only for a real player
    // contact.
    CheckPlayerCollision(player, {}, [player] {
        NS_Core::NS_Singleton::FXAudioController::Play(
            &NS_Core::NS_Singleton::FXAudioController::FxPool::deathByMeteor);
        if (NS_Core::FX_Assets* fx = NS_Core::FX_Assets::Controller()) {
            const Platform::Vector3 at = player->transform().position();
            SpawnEffect(fx->dustFX, {at.x, at.y});
        }
        if (auto* achievements = NS_Core::NS_Singleton::AchievementController::controller) {
            achievements->CheckAchievements(NS_Core::Mayday, true);
        }
    });
}

} // namespace QuorvexAstronaut::NS_Traps
