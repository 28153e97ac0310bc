/*
 * Moves the explosive meteor towards a point below the screen and splits it into fragments when
 * damage kills it. Start gathers the launch points, and each reuse sets the target and restarts
 * the spin. MoveStep then carries the meteor down until it arrives. Death comes through the base
 * class, whose last hook, AfterDeathEffects, releases the fragments while the meteor is still
 * active.
 */
#include "traps/ExplosiveMeteor.h"

#include "core/GameController.h"
#include "core/PoolManager.h"
#include "core/TimeController.h"
#include "core/TrapAssets.h"
#include "meta/AchievementNames.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TimeController;

namespace {

/// One spin of the whole meteor, and how many follow one another.
constexpr float kSpinSeconds = 3;
// Ten turns of 3 seconds keep the meteor spinning for 30 seconds after a reuse.
constexpr int kSpins = 10;

} // namespace

const DestroyableTrap::Rules& ExplosiveMeteor::DestroyRules() const {
    static const Rules rules{false,
                             &Pool::playerBulletBurstMeteor,
                             true,
                             250,
                             &Pool::explosionMeteorBurst,
                             false,
                             &NS_Core::FX_Assets::meteorBurstFX,
                             {NS_Core::SoItBegins, NS_Core::SpaceMiner, -1},
                             false};
    return rules;
}

void ExplosiveMeteor::KnockOutEffects() {
    DeathByMeteorFx();
}

void ExplosiveMeteor::Start() {
    // Cleared first so that a repeated call cannot list a point twice, which would double its
    // fragment. Without a canons object the list stays empty and the burst releases nothing.
    allCanons.clear();
    if (canons != nullptr) {
        for (int i = 0; i < canons->transform().childCount(); ++i) {
            allCanons.push_back(canons->transform().GetChild(i));
        }
    }
}

void ExplosiveMeteor::OnObjectReuse() {
    StopFlashing();
    breakWhile = false;
    health = healthBKP;
    const Platform::Vector3 at = transform().position();
    // Measured from the current position, so the copy must be placed before this call. From (5, 8)
    // with a screen height of 10 the target is (4, -13).
    targetPos = {at.x - 1, -3 - GameController::ScreenHeight()};
    // The spin of the previous use may still be running, and two tweens would turn the same
    // transform.
    Platform::Tween::Cancel(rotateTween);
    rotateTween =
        Platform::Tween::Rotate(transform(), 360, kSpinSeconds).SetLoops(kSpins, Platform::LoopType::Restart);
    RestartMove();
}

void ExplosiveMeteor::MoveStep() {
    const float dt = Platform::Time::deltaTime();
    const float factor = TimeController::enemyTimeScale;
    if (Platform::Transform* body = transform().childCount() > 2 ? transform().GetChild(2) : nullptr) {
        // Child 2 turns on top of the tween that spins the whole meteor: a moveSpeed of 4 adds 40
        // degrees a second at normal time scale.
        body->SetLocalRotation(body->localRotation() + dt * moveSpeed * 10 * factor);
    }
    const Platform::Vector3 at = transform().position();
    const Platform::Vector2 next =
        Platform::Mathf::MoveTowards({at.x, at.y}, targetPos, moveSpeed * dt * factor);
    transform().SetPosition({next.x, next.y, at.z});
    // MoveTowards stops on the target instead of passing it, so an equal y already means arrival.
    if (CheckTimeForUpdate(kBoundsCheckInterval) && (next.y <= targetPos.y || breakWhile)) {
        gameObject().SetActive(false);
    }
}

void ExplosiveMeteor::AfterDeathEffects(bool deathByItem) {
    if (deathByItem) {
        return; // a power-up destroys it whole
    }
    // Set before the checks below, so the meteor counts as burst even when no fragments can be
    // spawned.
    breakWhile = true;
    const NS_Core::TrapAssets* traps = NS_Core::TrapAssets::Controller();
    auto* pools = NS_Core::NS_Singleton::PoolManager::controller;
    if (traps == nullptr || pools == nullptr || traps->meteorFragments.empty()) {
        return;
    }
    for (Platform::Transform* point : allCanons) {
        // Drawn anew for each launch point, so one burst may repeat a fragment kind. The empty
        // list was ruled out above because there would be no index to draw.
        const auto pick = static_cast<std::size_t>(
            Platform::Random::Range(0, static_cast<int>(traps->meteorFragments.size())));
        pools->ReuseObject(traps->meteorFragments[pick], point->position(), point->rotation());
    }
}

} // namespace QuorvexAstronaut::NS_Traps
