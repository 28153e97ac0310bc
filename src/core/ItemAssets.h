/*
 * Holds the pickup templates behind a singleton, so spawning code can name a template and take a
 * copy from its pool.
 */
#pragma once

#include "core/IPrefabPooler.h"
#include "core/Singleton.h"
#include "platform/scene/ObjectTemplate.h"

namespace QuorvexAstronaut::NS_Core {

/// The pickup templates; Start makes their pools.
class ItemAssets : public NS_Singleton::Singleton<ItemAssets>, public IPrefabPooler {
public:
    // The pool manager must be registered by now, since nothing here tries again later.
    void Start() override { PoolPrefabs(); }
    void PoolPrefabs() override;

    // A template left empty gets no pool, because CreatePool skips it.
    Platform::ObjectTemplate fireBarrageItem;
    Platform::ObjectTemplate laserItem;
    Platform::ObjectTemplate shieldItem;
    Platform::ObjectTemplate matrixItem;
    Platform::ObjectTemplate bigStarItem;
    Platform::ObjectTemplate magnetItem;
    Platform::ObjectTemplate rocketItem;
    Platform::ObjectTemplate starPickUp;
};

} // namespace QuorvexAstronaut::NS_Core
