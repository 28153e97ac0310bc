/*
 * Moves a saucer up and down between waypoint heights and controls when it can be hit.
 * OnObjectReuse prepares the copy and starts Fly, which sets the starting height and then calls
 * MoveStep each frame. MoveStep moves first, then, at throttled intervals, either hides the copy
 * or switches the collider on. The waypoint list and nextPoint carry the path from frame to frame.
 */
#include "traps/UFO_Trap.h"

#include "core/GameController.h"
#include "core/TimeController.h"
#include "meta/AchievementController.h"
#include "meta/AchievementNames.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <cmath>

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TimeController;

namespace {

/// How far beyond the right edge of the view the saucer becomes hittable.
constexpr float kColliderOnAhead = 0.5f;

} // namespace

const DestroyableTrap::Rules& UFO_Trap::DestroyRules() const {
    // Built on the first call and shared by all saucers, so the returned reference stays valid.
    static const Rules rules{true,
                             &Pool::playerBulletBurstMetal,
                             false,
                             250,
                             &Pool::ufoBurst,
                             false,
                             &NS_Core::FX_Assets::ufoBurstFX,
                             {NS_Core::SoItBegins, NS_Core::SpaceOps, -1},
                             true};
    return rules;
}

void UFO_Trap::KnockOutEffects() {
    DeathByMetalFx();
}

void UFO_Trap::BeforeDeath(bool /*deathByItem*/) {
    // During the fire barrage every saucer destroyed counts, on top of the killing hit's count.
    auto* achievements = NS_Core::NS_Singleton::AchievementController::controller;
    if (achievements != nullptr && achievements->isBurstFire) {
        achievements->CheckAchievements(NS_Core::Supremacy, true);
    }
}

// The collider goes off here and comes back in MoveStep, so each use starts out unhittable. The
// old flight is stopped before a new one starts, since two would move the saucer twice a frame and
// share nextPoint.
void UFO_Trap::OnObjectReuse() {
    StopFlashing();
    PopulateMovePoints();
    if (polygonCollider2D != nullptr) {
        polygonCollider2D->SetEnabled(false);
    }
    if (IsRoutineRunning(flight)) {
        StopRoutine(flight);
    }
    flight = StartRoutine(Fly());
    health = healthBKP;
}

Platform::Routine UFO_Trap::Fly() {
    if (!movePointsTransforms.empty()) {
        const Platform::Vector3 at = transform().position();
        // The flight starts level with the first waypoint, which is why the next goal is index 1.
        transform().SetPosition({at.x, movePointsTransforms.front()->position().y, 0});
    }
    nextPoint = 1;
    while (gameObject().activeInHierarchy()) {
        MoveStep();
        co_await Platform::NextFrame{};
    }
}

void UFO_Trap::MoveStep() {
    if (!movePointsTransforms.empty()) {
        // Wraps the index before it is used: with a single waypoint, 1 % 1 gives 0, and the saucer
        // stays at that height.
        nextPoint %= movePointsTransforms.size();
        const Platform::Vector3 at = transform().position();
        const float goal = movePointsTransforms[nextPoint]->position().y;
        // The step scales with the enemy time scale: speed 2, a frame of 0.02 seconds and a scale
        // of 0.5 give 0.02 units. MoveTowards stops at the goal instead of passing it, so the
        // check below can detect arrival.
        const float y = Platform::Mathf::MoveTowards(
            at.y, goal, moveSpeed * Platform::Time::deltaTime() * TimeController::enemyTimeScale);
        transform().SetPosition({at.x, y, at.z});
        // On to the next height once this one is reached.
        if (std::fabs(y - goal) < 0.001f) {
            nextPoint = (nextPoint + 1) % movePointsTransforms.size();
        }
    }
    if (!CheckTimeForUpdate(kBoundsCheckInterval)) {
        return;
    }
    const float w = GameController::ScreenWidth();
    const float x = transform().position().x;
    Platform::Transform* copy = transform().parent();
    if (x <= CameraX() - w - kBehindMargin) {
        (copy != nullptr ? copy->gameObject() : gameObject()).SetActive(false);
        // Leaving here keeps the collider off on a copy that has just been hidden.
        return;
    }
    // With the camera at 0 and a width of 10, the collider comes on at x 10.5 or less. It then
    // stays on until the next reuse.
    if (x <= CameraX() + w + kColliderOnAhead && polygonCollider2D != nullptr &&
        !polygonCollider2D->enabled()) {
        polygonCollider2D->SetEnabled(true);
    }
}

} // namespace QuorvexAstronaut::NS_Traps
