/*
 * Fills the pool manager with three copies of each power item and thirty of the star pickup, or
 * does nothing when there is no pool manager.
 */
#include "core/ItemAssets.h"

#include "core/PoolManager.h"

namespace QuorvexAstronaut::NS_Core {

void ItemAssets::PoolPrefabs() {
    auto* pools = NS_Singleton::PoolManager::controller;
    if (pools == nullptr) {
        return;
    }
    for (const Platform::ObjectTemplate* item :
         {&fireBarrageItem, &laserItem, &shieldItem, &matrixItem, &bigStarItem, &magnetItem, &rocketItem}) {
        pools->CreatePool(*item, 3);
    }
    pools->CreatePool(starPickUp, 30);
}

} // namespace QuorvexAstronaut::NS_Core
