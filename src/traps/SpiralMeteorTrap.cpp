#include "traps/SpiralMeteorTrap.h"

#include "meta/AchievementNames.h"

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;

const DestroyableTrap::Rules& SpiralMeteorTrap::DestroyRules() const {
    static const Rules rules{true, &Pool::playerBulletBurstMeteor, false, 250, &Pool::spiralMeteorBurst, true, &NS_Core::FX_Assets::spiralMeteorBurstFX, {NS_Core::SpaceMiner, NS_Core::SoItBegins, NS_Core::RockNRoll}, true};
    return rules;
}

void SpiralMeteorTrap::KnockOutEffects() { DeathByMeteorFx(); }

} // namespace QuorvexAstronaut::NS_Traps
