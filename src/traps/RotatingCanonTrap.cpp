/*
 * Spins the cannon and runs two routines beside that movement, one firing and one stepping it off
 * static obstacles. OnObjectReuse stops both, resets the state and starts only the obstacle test.
 * MoveStep starts the firing once, when the cannon nears the view, and switches the cannon off
 * when it is far behind. Both routines loop while the cannon is active in the scene.
 */
#include "traps/RotatingCanonTrap.h"

#include "core/GameController.h"
#include "core/PoolManager.h"
#include "core/TemplateNames.h"
#include "core/TimeController.h"
#include "core/TrapAssets.h"
#include "meta/AchievementNames.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TimeController;

namespace {

/// The cannon steps this far right off a static obstacle, a step every stuck test.
constexpr float kStuckStep = 2;
/// The cannon leaves once it is this far short of a full screen width behind the camera.
constexpr float kLeaveMargin = 5;

} // namespace

const DestroyableTrap::Rules& RotatingCanonTrap::DestroyRules() const {
    // The leading true makes shots fired at a cannon still far ahead of the camera do nothing.
    static const Rules rules{true,
                             &Pool::playerBulletBurstMetal,
                             false,
                             250,
                             &Pool::medusaCanonBurst,
                             false,
                             &NS_Core::FX_Assets::rotatingCannonBurstFX,
                             {NS_Core::SoItBegins, NS_Core::AntiAir, -1},
                             false};
    return rules;
}

void RotatingCanonTrap::KnockOutEffects() {
    DeathByMetalFx();
}

void RotatingCanonTrap::OnObjectReuse() {
    // A copy handed out again while still in play must not fire and step twice.
    StopAllRoutines();
    // Lets MoveStep start the firing again. This is right only after the old routines are stopped,
    // or two firing loops would run together.
    startFire = false;
    StopFlashing();
    health = healthBKP;
    transform().SetLocalRotation(0);
    RestartMove();
    StartRoutine(StuckTest());
}

void RotatingCanonTrap::MoveStep() {
    transform().SetLocalRotation(transform().localRotation() +
                                 Platform::Time::deltaTime() * moveSpeed * TimeController::enemyTimeScale);
    if (!CheckTimeForUpdate(kBoundsCheckInterval)) {
        return;
    }
    const float w = GameController::ScreenWidth();
    const float x = transform().position().x;
    // The flag keeps this to one firing routine per use. With the camera at x 10 and a width of
    // 20, firing starts left of 20 and the cannon leaves at -5 or less.
    if (!startFire && x < CameraX() + w * 0.5f) {
        startFire = true;
        StartRoutine(Fire());
    }
    if (x <= CameraX() - w + kLeaveMargin) {
        gameObject().SetActive(false);
    }
}

Platform::Routine RotatingCanonTrap::Fire() {
    co_await Platform::EndOfFrame{};
    while (gameObject().activeInHierarchy()) {
        // A shot held back here is dropped, not saved up: the wait below still runs in full before
        // the next try.
        if (TimeController::enemyTimeScale >= kHoldFireBelow && transform().childCount() > 1) {
            const Platform::Transform& muzzle = *transform().GetChild(1);
            const NS_Core::TrapAssets* traps = NS_Core::TrapAssets::Controller();
            auto* pools = NS_Core::NS_Singleton::PoolManager::controller;
            if (traps != nullptr && pools != nullptr) {
                // The muzzle is read at the moment of firing, so each bullet leaves along the
                // barrel's current angle.
                pools->ReuseObject(traps->enemyBullet, muzzle.position(), muzzle.rotation());
            }
            NS_Core::NS_Singleton::FXAudioController::Play(&Pool::meudsaFire);
            if (canonPreShotFxParticleSystem != nullptr) {
                canonPreShotFxParticleSystem->Play();
            }
        }
        // Read again after each round, so changed values apply from the next wait on. With the
        // defaults it lasts 1.6 seconds.
        co_await Platform::Seconds{secBetweenFire + timeSlowHelper};
    }
}

Platform::Routine RotatingCanonTrap::StuckTest() {
    while (gameObject().activeInHierarchy()) {
        const Platform::Vector3 at = transform().position();
        // A box of 2 by 2 units around the centre, not turned with the cannon. The first test runs
        // at once because the wait stands at the end of the loop.
        const int hits = Platform::Physics2D::OverlapBoxNonAlloc({at.x, at.y}, {2, 2}, 0, stuckRay,
                                                                 staticObjectsLayerMask);
        for (int i = 0; i < hits; ++i) {
            if (NS_Core::NameHas(stuckRay[static_cast<std::size_t>(i)]->gameObject().name(), "static")) {
                // One step is as wide as the box: from x 5, covering 4 to 6, the cannon moves to
                // 7, covering 6 to 8. The loop stops at the first match so that several obstacles
                // cause a single step, and the next test checks the new place.
                transform().SetPosition({at.x + kStuckStep, at.y, 0});
                break;
            }
        }
        co_await Platform::Seconds{kBoundsCheckInterval};
    }
}

} // namespace QuorvexAstronaut::NS_Traps
