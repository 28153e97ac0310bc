#include "traps/UFO_Trap.h"

#include "meta/AchievementController.h"
#include "meta/AchievementNames.h"

namespace QuorvexAstronaut::NS_Traps {

using Pool = NS_Core::NS_Singleton::FXAudioController::FxPool;

const DestroyableTrap::Rules& UFO_Trap::DestroyRules() const {
    static const Rules rules{true, &Pool::playerBulletBurstMetal, false, 250, &Pool::ufoBurst, false, &NS_Core::FX_Assets::ufoBurstFX, {NS_Core::SoItBegins, NS_Core::SpaceOps, -1}, false};
    return rules;
}

void UFO_Trap::KnockOutEffects() { DeathByMetalFx(); }

void UFO_Trap::BeforeDeath(bool /*deathByItem*/) {
    // During the fire barrage every saucer destroyed counts, on top of the killing hit's count.
    auto* achievements = NS_Core::NS_Singleton::AchievementController::controller;
    if (achievements != nullptr && achievements->isBurstFire) {
        achievements->CheckAchievements(NS_Core::Supremacy, true);
    }
}

} // namespace QuorvexAstronaut::NS_Traps
