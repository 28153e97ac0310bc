#include "traps/ExplosiveMeteor.h"

#include "meta/AchievementNames.h"

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;

const DestroyableTrap::Rules& ExplosiveMeteor::DestroyRules() const {
    static const Rules rules{false, &Pool::playerBulletBurstMeteor, true, 250, &Pool::explosionMeteorBurst, false, &NS_Core::FX_Assets::meteorBurstFX, {NS_Core::SoItBegins, NS_Core::SpaceMiner, -1}, false};
    return rules;
}

void ExplosiveMeteor::KnockOutEffects() { DeathByMeteorFx(); }

} // namespace QuorvexAstronaut::NS_Traps
