#include "traps/MeteorShower.h"

#include "core/GameController.h"
#include "core/TimeController.h"
#include "meta/AchievementNames.h"
#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <cmath>

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TimeController;

namespace {

/// How far behind the view the last meteor takes the shower away.
constexpr float kShowerBehind = 10;

} // namespace

const DestroyableTrap::Rules& MeteorShower::DestroyRules() const {
    static const Rules rules{false,
                             &Pool::playerBulletBurstMeteor,
                             false,
                             200,
                             &Pool::otherMeteorBurst,
                             false,
                             &NS_Core::FX_Assets::meteorBurstFX,
                             {NS_Core::SpaceMiner, NS_Core::SoItBegins, -1},
                             false};
    return rules;
}

void MeteorShower::KnockOutEffects() {
    DeathByMeteorFx();
}

void MeteorShower::Awake() {
    DestroyableTrap::Awake();
    const Platform::Vector3 local = transform().localPosition();
    bkpPos = {local.x, local.y};
}

void MeteorShower::OnEnable() {
    OnObjectReuse();
}

void MeteorShower::OnObjectReuse() {
    StopFlashing();
    health = healthBKP;
    transform().SetLocalPosition({bkpPos.x, bkpPos.y, 0});
    moveSpeed = static_cast<float>(Platform::Random::Range(minMeteorSpeed, maxMeteorSpeed));
    const float scale = Platform::Random::Range(minScale, maxScale);
    transform().SetLocalScale({scale, scale, 1});
    const float w = GameController::ScreenWidth();
    const float h = GameController::ScreenHeight();
    const Platform::Vector3 at = transform().position();
    targetPos = {at.x - 1.65f * w, -11 - h};
    RestartMove();
}

void MeteorShower::MoveStep() {
    const float dt = Platform::Time::deltaTime();
    const float factor = TimeController::enemyTimeScale;
    if (Platform::Transform* spin = transform().childCount() > 0 ? transform().GetChild(0) : nullptr) {
        spin->SetLocalRotation(spin->localRotation() + dt * moveSpeed * 10 * factor);
    }
    const Platform::Vector3 at = transform().position();
    const Platform::Vector2 next =
        Platform::Mathf::MoveTowards({at.x, at.y}, targetPos, moveSpeed * dt * factor);
    transform().SetPosition({next.x, next.y, at.z});
    // The shower's last meteor takes the shower away, so the others fly on after it dies. Once it
    // has been shot the survivors do it: a shower left on would come back with its survivors still
    // where they stopped, since the pool switches on only what is off.
    Platform::Transform* shower = transform().parent();
    if (shower == nullptr || shower->childCount() == 0) {
        return;
    }
    const Platform::GameObject& last = shower->GetChild(shower->childCount() - 1)->gameObject();
    if ((last.name() != gameObject().name() && last.activeSelf()) ||
        !CheckTimeForUpdate(kBoundsCheckInterval)) {
        return;
    }
    if (next.x <= CameraX() - GameController::ScreenWidth() - kShowerBehind) {
        shower->gameObject().SetActive(false);
    }
}

} // namespace QuorvexAstronaut::NS_Traps
