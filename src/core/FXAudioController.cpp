/*
 * Prepares the sound effects once at start: the jetpack clip goes on the controller's own source,
 * and each listed effect gets a pool with a fixed number of players. Play later passes the same
 * template pointers to ReuseAudioClip, so fxPool has to be filled before Start and left unchanged
 * afterwards.
 */
#include "core/FXAudioController.h"

#include <initializer_list>
#include <utility>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

void FXAudioController::Start() {
    // Without a jetpack clip, the source keeps whatever clip it already has.
    if (audioSource != nullptr && FX_AUDIO.jetpack != nullptr) {
        audioSource->SetClip(FX_AUDIO.jetpack);
    }
    const FxPool& p = fxPool;
    // The number is how many players each pool gets, with more for sounds that can overlap, such
    // as fire with 10, than for single ones such as logo with 1. A new effect needs a row here.
    const std::initializer_list<std::pair<const Platform::ObjectTemplate*, int>> pools = {
        {p.logo, 1},
        {p.fire, 10},
        {p.fireBarragePickUp, 3},
        {p.fireBarrageDuration, 10},
        {p.meudsaFire, 5},
        {p.magnetPickUp, 3},
        {p.magnetDuration, 3},
        {p.shieldPickUp, 3},
        {p.shieldActivation, 1},
        {p.shieldDuration, 3},
        {p.laserPickUp, 3},
        {p.laserDuration, 3},
        {p.laserActivation, 1},
        {p.rocketPickUp, 2},
        {p.rocketActivation, 1},
        {p.rocketExplosion, 1},
        {p.matrixPickUp, 2},
        {p.matrixDuration, 3},
        {p.matrixActivation, 1},
        {p.matrixEnd, 1},
        {p.playerBulletBurstMetal, 10},
        {p.playerBulletBurstMeteor, 10},
        {p.explosionMeteorBurst, 5},
        {p.spiralMeteorBurst, 5},
        {p.fragmentMeteorBurst, 5},
        {p.otherMeteorBurst, 5},
        {p.medusaCanonBurst, 3},
        {p.ufoBurst, 3},
        {p.starPickUp, 5},
        {p.starItemPickUp, 2},
        {p.deathByMeteor, 1},
        {p.deathByMetal, 1},
        {p.deathByBullet, 1},
        {p.gravityTrapActivation, 1},
        {p.gemPickUp, 10},
        {p.continueFlicking, 1},
    };
    // magnetActivation, rocketDuration and enemyBulletBurst get no pool: asked for, they play
    // nothing.
    for (const auto& [clip, copies] : pools) {
        PoolAudioAndSaveAudioSourceReferences(clip, copies);
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
