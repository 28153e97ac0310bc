/*
 * Flies the spiral meteor along one of two paths while its size swings between two limits.
 * OnObjectReuse starts the Fly routine, which picks the path and then calls MoveStep once a frame.
 * The distance travelled is the state that places the meteor on its path. Both death and falling
 * far behind hide the parent object, which also ends the flight.
 */
#include "traps/SpiralMeteorTrap.h"

#include "core/GameController.h"
#include "core/TimeController.h"
#include "meta/AchievementNames.h"
#include "platform/math/Mathf.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "spawning/Spawner.h"

#include <algorithm>

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TimeController;

const DestroyableTrap::Rules& SpiralMeteorTrap::DestroyRules() const {
    // All three achievement places are used, so the list has no end mark. The final true makes
    // death hide the parent along with the meteor.
    static const Rules rules{true,
                             &Pool::playerBulletBurstMeteor,
                             false,
                             250,
                             &Pool::spiralMeteorBurst,
                             true,
                             &NS_Core::FX_Assets::spiralMeteorBurstFX,
                             {NS_Core::SpaceMiner, NS_Core::SoItBegins, NS_Core::RockNRoll},
                             true};
    return rules;
}

void SpiralMeteorTrap::KnockOutEffects() {
    DeathByMeteorFx();
}

void SpiralMeteorTrap::Awake() {
    DestroyableTrap::Awake();
    if (transform().childCount() > 0) {
        trail = transform().GetChild(0)->gameObject().GetComponent<Platform::TrailRenderer>();
    }
}

void SpiralMeteorTrap::OnObjectReuse() {
    StopFlashing();
    dstTravelled = 0;
    // A flight left running would call MoveStep alongside the new one, and the meteor would
    // advance twice a frame.
    if (IsRoutineRunning(flight)) {
        StopRoutine(flight);
    }
    flight = StartRoutine(Fly());
    health = healthBKP;
}

Platform::Routine SpiralMeteorTrap::Fly() {
    targetScale = downScale;
    // Consecutive spiral meteors take the two paths in turn.
    Spawner* spawner = Spawner::controller;
    // With the flag true this meteor takes pathCreator and the flag flips, so the next one takes
    // pathCreator2. Without a spawner it is pathCreator each time.
    const bool first = spawner == nullptr || spawner->spiralPath1;
    path = first ? pathCreator : pathCreator2;
    if (spawner != nullptr) {
        spawner->spiralPath1 = !spawner->spiralPath1;
    }
    Platform::Transform* parent = transform().parent();
    // The parent is watched, not the meteor, because the parent is what gets switched off.
    while (parent == nullptr || parent->gameObject().activeInHierarchy()) {
        MoveStep();
        co_await Platform::NextFrame{};
    }
}

void SpiralMeteorTrap::MoveStep() {
    if (CheckTimeForUpdate(kBoundsCheckInterval) &&
        transform().position().x < CameraX() - GameController::ScreenWidth() - kBehindMargin) {
        if (Platform::Transform* parent = transform().parent()) {
            parent->gameObject().SetActive(false);
        } else {
            gameObject().SetActive(false);
        }
        return;
    }
    const float dt = Platform::Time::deltaTime();
    const float factor = TimeController::enemyTimeScale;
    // At speed 5 and a frame of 0.02 seconds the meteor gains 0.1 units of path, less while the
    // traps are slowed.
    dstTravelled += moveSpeed * dt * factor;
    if (path != nullptr) {
        transform().SetPosition(path->WorldPointAtDistance(dstTravelled, end));
    }
    const Platform::Vector3 scale = transform().localScale();
    // The easing below covers only a fraction of the remaining gap, so it may never land exactly
    // on a limit. The 0.01 margin turns it round anyway: limits of 0.8 and 1.2 turn at 0.81 and
    // 1.19.
    if (scale.x <= downScale + 0.01f) {
        targetScale = upScale;
    } else if (scale.x >= upScale - 0.01f) {
        targetScale = downScale;
    }
    if (Platform::Transform* spin = transform().childCount() > 2 ? transform().GetChild(2) : nullptr) {
        spin->SetLocalRotation(spin->localRotation() + dt * moveSpeed * -20 * factor);
    }
    // Held to 1 because the unclamped blend would overshoot the target after a long frame. A step
    // of 0.1 from 0.8 towards 1.2 gives 0.84.
    const float step = std::clamp(moveSpeed * dt * factor * scalingParts, 0.0f, 1.0f);
    const float next = Platform::Mathf::LerpUnclamped(scale.x, targetScale, step);
    transform().SetLocalScale({next, next, 1});
    if (trail != nullptr) {
        // The trail follows the swing in size, staying 0.1 narrower than the scale.
        trail->startWidth = next - 0.1f;
    }
}

} // namespace QuorvexAstronaut::NS_Traps
