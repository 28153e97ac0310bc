/*
 * Asks the pool manager for one pool per trap template, single templates directly and lists
 * through a helper. Without a manager nothing is made and nothing is reported, so it has to be
 * registered before this runs.
 */
#include "core/TrapAssets.h"

#include "core/PoolManager.h"

namespace QuorvexAstronaut::NS_Core {

void TrapAssets::PoolPrefabs() {
    auto* pools = NS_Singleton::PoolManager::controller;
    if (pools == nullptr) {
        return;
    }
    pools->CreatePool(enemyBullet, 30);
    // Pointers keep the templates from being copied into the list.
    for (const Platform::ObjectTemplate* trap : {&ufoTrap, &gravityTrap, &spiralMeteor, &explosiveMeteor}) {
        pools->CreatePool(*trap, 10);
    }
    PoolPrefabsFromList(meteorFragments, 30);
    pools->CreatePool(blackHole, 5);
    pools->CreatePool(rotatingCannonTrap, 10);
    PoolPrefabsFromList(staticTraps, 10);
    PoolPrefabsFromList(staticTrapsInAir, 10);
    pools->CreatePool(meteorShower, 10);
}

// The amount applies to each entry, not to the list: three fragments at 30 ask for three pools of
// 30.
void TrapAssets::PoolPrefabsFromList(const std::vector<Platform::ObjectTemplate>& l, int amountToPool) {
    auto* pools = NS_Singleton::PoolManager::controller;
    if (pools == nullptr) {
        return;
    }
    for (const Platform::ObjectTemplate& trap : l) {
        pools->CreatePool(trap, amountToPool);
    }
}

} // namespace QuorvexAstronaut::NS_Core
