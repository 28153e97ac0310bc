#pragma once

#include "core/IPrefabPooler.h"
#include "core/Singleton.h"
#include "platform/scene/ObjectTemplate.h"

namespace QuorvexAstronaut::NS_Core {

/// The player's bullet template; Start makes its pool.
class PlayerAssets : public NS_Singleton::Singleton<PlayerAssets>, public IPrefabPooler {
public:
    void Start() override { PoolPrefabs(); }
    void PoolPrefabs() override;

    Platform::ObjectTemplate bulletPrefab;
};

} // namespace QuorvexAstronaut::NS_Core
