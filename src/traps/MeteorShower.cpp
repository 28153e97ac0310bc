#include "traps/MeteorShower.h"

#include "meta/AchievementNames.h"

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;

const DestroyableTrap::Rules& MeteorShower::DestroyRules() const {
    static const Rules rules{false, &Pool::playerBulletBurstMeteor, false, 200, &Pool::otherMeteorBurst, false, &NS_Core::FX_Assets::meteorBurstFX, {NS_Core::SpaceMiner, NS_Core::SoItBegins, -1}, false};
    return rules;
}

void MeteorShower::KnockOutEffects() { DeathByMeteorFx(); }

} // namespace QuorvexAstronaut::NS_Traps
