/*
 * Carries a destroyable trap from contact and damage through death to reuse. Trigger and collision
 * hooks both funnel into OnContact, which passes the touched player and the kind's knock-out
 * effects to the shared collision check. TakeDamage lowers health and calls Die(false) once none
 * is left, while Die can also be called directly for a power-up. Die reads the kind's rules, runs
 * its hooks around the shared effects and hides the object last. Awake has to save the health
 * before a reuse can restore it.
 */
#include "traps/DestroyableTrap.h"

#include "core/GameController.h"
#include "core/VibrationController.h"
#include "meta/AchievementController.h"
#include "meta/AchievementNames.h"
#include "platform/physics/Collision2D.h"
#include "platform/scene/GameObject.h"
#include "player/Player.h"

namespace QuorvexAstronaut::NS_Traps {

using NS_Core::NS_Singleton::AchievementController;
using NS_Core::NS_Singleton::FXAudioController;

void DestroyableTrap::Awake() {
    TrapObject::Awake();
    // An override of Awake has to call this one: otherwise the backup stays at its default of 1
    // and each reuse restores only that.
    healthBKP = health;
}

void DestroyableTrap::OnTriggerEnter2D(Platform::Collider2D& other) {
    OnContact(other);
}

void DestroyableTrap::OnCollisionEnter2D(const Platform::Collision2D& collision) {
    if (collision.collider != nullptr) {
        OnContact(*collision.collider);
    }
}

void DestroyableTrap::OnObjectReuse() {
    // A trap that was shot dead keeps health 0, and TakeDamage ignores hits at 0, so without this
    // refill a reused copy could not be shot.
    health = healthBKP;
    StopFlashing();
    RestartMove();
}

void DestroyableTrap::TakeDamage(int damage) {
    // Two shots can land in one physics step: once dead, later hits change nothing, so a trap is
    // never counted as destroyed twice.
    if (health <= 0) {
        return;
    }
    const Rules& rules = DestroyRules();
    // Tested before the sound, so an ignored shot is silent as well as harmless.
    if (rules.ignoresDamageOffScreen && !CanTakeDamage()) {
        return;
    }
    if (rules.hitSound != nullptr) {
        NS_Core::NS_Singleton::FXAudioController::Play(rules.hitSound, rules.hitSoundPitchVaried);
    }
    health -= static_cast<float>(damage);
    if (health > 0) {
        FlashMaterial(1, 0);
        return;
    }
    // Overkill is cut to zero: health 3 hit for 100 gives -97, stored as 0.
    health = 0;
    AchievementController* achievements = AchievementController::controller;
    // Reached by killing hits only, so a barrage hit that leaves some health does not count.
    if (damage == kBarrageDamage && achievements != nullptr && achievements->isBurstFire) {
        achievements->CheckAchievements(NS_Core::Supremacy, true);
    }
    Die(false);
}

void DestroyableTrap::Die(bool deathByItem) {
    // The rocket's blast finds a trap once per collider: a trap that already hid is dead.
    if (!gameObject().activeInHierarchy()) {
        return;
    }
    BeforeDeath(deathByItem);
    const Rules& rules = DestroyRules();
    NS_Core::VibrationController::Vibrate(rules.deathVibration);
    if (AchievementController* achievements = AchievementController::controller) {
        // A negative id ends the list early, so {4, -1, 7} reports only 4. A list with all three
        // places filled needs no end mark.
        for (int id : rules.achievements) {
            if (id < 0) {
                break;
            }
            achievements->CheckAchievements(id, true);
        }
    }
    if (rules.deathSound != nullptr) {
        NS_Core::NS_Singleton::FXAudioController::Play(rules.deathSound, rules.deathSoundPitchVaried);
    }
    if (rules.burst != nullptr) {
        if (NS_Core::FX_Assets* fx = NS_Core::FX_Assets::Controller()) {
            const Platform::Vector3 at = transform().position();
            // The rules name a field of FX_Assets, not an object, so one static table works with
            // whichever instance is current.
            SpawnEffect(fx->*rules.burst, {at.x, at.y});
        }
    }
    if (auto* game = NS_Core::NS_Singleton::GameController::controller) {
        game->AddToDestroyedObjects(1);
    }
    AfterDeathEffects(deathByItem);
    // Hiding comes last so that the hooks above still run on an active trap. From here on the test
    // at the top of Die turns repeated calls away.
    HiddenObject().SetActive(false);
}

void DestroyableTrap::DeathByMeteorFx() {
    if (NS_Core::FX_Assets* fx = NS_Core::FX_Assets::Controller()) {
        const Platform::Vector3 at = transform().position();
        SpawnEffect(fx->playerMeteorKickFX, {at.x, at.y});
    }
    NS_Core::NS_Singleton::FXAudioController::Play(&FXAudioController::FxPool::deathByMeteor);
}

void DestroyableTrap::DeathByMetalFx() {
    NS_Core::NS_Singleton::FXAudioController::Play(&FXAudioController::FxPool::deathByMetal);
}

void DestroyableTrap::MoveStep() {
    HideWhenLeftBehind(HiddenObject());
}

void DestroyableTrap::OnContact(Platform::Collider2D& other) {
    CheckPlayerCollision(NS_Player::Player::Of(other), {}, [this] { KnockOutEffects(); });
}

Platform::GameObject& DestroyableTrap::HiddenObject() {
    // A trap without a parent hides itself, even when its rules ask for the parent.
    Platform::Transform* parent = transform().parent();
    if (DestroyRules().hidesParent && parent != nullptr) {
        return parent->gameObject();
    }
    return gameObject();
}

} // namespace QuorvexAstronaut::NS_Traps
