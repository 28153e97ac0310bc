/*
 * Flies a meteor fragment along its own right axis at a speed drawn on each reuse. MoveStep sets
 * the body's velocity again on every call, and BeforeDeath zeroes the speed until the next reuse
 * draws a new one.
 */
#include "traps/MeteorFragment.h"

#include "core/TimeController.h"
#include "meta/AchievementNames.h"
#include "platform/math/Random.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;
using NS_Core::NS_Singleton::TimeController;

const DestroyableTrap::Rules& MeteorFragment::DestroyRules() const {
    // The null entry is the burst: a dying fragment plays its sound but leaves no effect behind.
    static const Rules rules{false,
                             &Pool::playerBulletBurstMeteor,
                             false,
                             150,
                             &Pool::fragmentMeteorBurst,
                             false,
                             nullptr,
                             {NS_Core::SoItBegins, NS_Core::GravelGrind, -1},
                             false};
    return rules;
}

void MeteorFragment::KnockOutEffects() {
    DeathByMeteorFx();
}

void MeteorFragment::OnObjectReuse() {
    StopFlashing();
    health = healthBKP;
    // Fragments of one burst spread out because each draws its own whole-number speed. The draw
    // also replaces the 0 left by BeforeDeath, without which a reused fragment would stand still.
    moveSpeed = static_cast<float>(Platform::Random::Range(speedMin, speedMax));
    RestartMove();
}

void MeteorFragment::BeforeDeath(bool /*deathByItem*/) {
    moveSpeed = 0;
}

void MeteorFragment::MoveStep() {
    const float dt = Platform::Time::deltaTime();
    const float factor = TimeController::enemyTimeScale;
    if (Platform::Transform* spin = transform().childCount() > 0 ? transform().GetChild(0) : nullptr) {
        // Only child 0 spins. Turning the fragment itself would swing its right axis, which
        // MoveStep uses as the flight direction.
        spin->SetLocalRotation(spin->localRotation() + dt * moveSpeed * factor);
    }
    if (rb2D != nullptr) {
        // The speed is scaled by the frame time, as the fragments were tuned with it.
        const Platform::Vector3 right = transform().right();
        // Worked out on each step, so a change of the traps' time scale reaches a fragment already
        // in flight: a factor of 0.5 halves its speed.
        const float speed = moveSpeed * dt * factor;
        rb2D->SetVelocity({right.x * speed, right.y * speed});
    }
    CheckBounds([this] { gameObject().SetActive(false); });
}

} // namespace QuorvexAstronaut::NS_Traps
