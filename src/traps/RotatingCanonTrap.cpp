#include "traps/RotatingCanonTrap.h"

#include "meta/AchievementNames.h"

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;

const DestroyableTrap::Rules& RotatingCanonTrap::DestroyRules() const {
    static const Rules rules{true, &Pool::playerBulletBurstMetal, false, 250, &Pool::medusaCanonBurst, false, &NS_Core::FX_Assets::rotatingCannonBurstFX, {NS_Core::SoItBegins, NS_Core::AntiAir, -1}, false};
    return rules;
}

void RotatingCanonTrap::KnockOutEffects() { DeathByMetalFx(); }

} // namespace QuorvexAstronaut::NS_Traps
