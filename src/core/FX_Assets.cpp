/*
 * Creates the effect pools up front, each with a copy count suited to how often its effect
 * appears. The pool manager must be registered before Start runs: without it no pool is made, and
 * nothing here tries again.
 */
#include "core/FX_Assets.h"

#include "core/PoolManager.h"

namespace QuorvexAstronaut::NS_Core {

void FX_Assets::PoolPrefabs() {
    auto* pools = NS_Singleton::PoolManager::controller;
    if (pools == nullptr) {
        return;
    }
    // The list holds addresses, so CreatePool receives the member templates themselves and not
    // temporary copies.
    for (const Platform::ObjectTemplate* item :
         {&starItemBurst, &magnetItemBurst, &shieldItemBurst, &matrixItemBurst, &fireBarrageItemBurst,
          &laserItemBurst, &rocketItemBurst}) {
        pools->CreatePool(*item, 3);
    }
    pools->CreatePool(playerBulletBurstFX, 30);
    for (const Platform::ObjectTemplate* effect :
         {&EnemyBulletBurstFX, &meteorBurstFX, &spiralMeteorBurstFX, &playerMeteorKickFX,
          &rotatingCannonBurstFX, &ufoBurstFX, &dustFX}) {
        pools->CreatePool(*effect, 5);
    }
    pools->CreatePool(rocketExplosionFX, 3);
    pools->CreatePool(defaultPickUpBurstFX, 15);
    pools->CreatePool(dailyRewardBurstFX, 1);
    pools->CreatePool(savedImageFx, 8);
}

} // namespace QuorvexAstronaut::NS_Core
