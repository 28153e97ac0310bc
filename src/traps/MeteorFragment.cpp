#include "traps/MeteorFragment.h"

#include "meta/AchievementNames.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;

const DestroyableTrap::Rules& MeteorFragment::DestroyRules() const {
    static const Rules rules{false, &Pool::playerBulletBurstMeteor, false, 150, &Pool::fragmentMeteorBurst, false, nullptr, {NS_Core::SoItBegins, NS_Core::GravelGrind, -1}, false};
    return rules;
}

void MeteorFragment::KnockOutEffects() { DeathByMeteorFx(); }

void MeteorFragment::MoveStep() {
    CheckBounds([this] { gameObject().SetActive(false); });
}

void MeteorFragment::BeforeDeath(bool /*deathByItem*/) { moveSpeed = 0; }

} // namespace QuorvexAstronaut::NS_Traps
