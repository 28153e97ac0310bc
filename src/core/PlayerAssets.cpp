/*
 * Makes one pool of 100 bullets, provided a pool manager exists by then.
 */
#include "core/PlayerAssets.h"

#include "core/PoolManager.h"

namespace QuorvexAstronaut::NS_Core {

void PlayerAssets::PoolPrefabs() {
    if (auto* pools = NS_Singleton::PoolManager::controller) {
        pools->CreatePool(bulletPrefab, 100);
    }
}

} // namespace QuorvexAstronaut::NS_Core
