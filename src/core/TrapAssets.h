/*
 * Holds the templates that traps, meteors and enemy bullets are pooled from. The fields are public
 * and have to be filled before Start, which passes them to the pool manager at once through
 * PoolPrefabs.
 */
#pragma once

#include "core/IPrefabPooler.h"
#include "core/Singleton.h"
#include "platform/scene/ObjectTemplate.h"

#include <vector>

namespace QuorvexAstronaut::NS_Core {

/// The trap templates; Start makes their pools.
class TrapAssets : public NS_Singleton::Singleton<TrapAssets>, public IPrefabPooler {
public:
    static TrapAssets* Controller() { return controller; }

    void Start() override { PoolPrefabs(); }
    void PoolPrefabs() override;
    void PoolPrefabsFromList(const std::vector<Platform::ObjectTemplate>& l, int amountToPool) override;

    Platform::ObjectTemplate ufoTrap;
    Platform::ObjectTemplate gravityTrap;
    Platform::ObjectTemplate spiralMeteor;
    Platform::ObjectTemplate explosiveMeteor;
    Platform::ObjectTemplate blackHole;
    Platform::ObjectTemplate rotatingCannonTrap;
    Platform::ObjectTemplate enemyBullet;
    Platform::ObjectTemplate meteorShower;
    // May stay empty, like the two lists below: the pooling loop then has nothing to do, whereas a
    // single template is handed to the manager whether it was filled or not.
    std::vector<Platform::ObjectTemplate> meteorFragments;
    /// Obstacles standing on the ground, and floating ones.
    std::vector<Platform::ObjectTemplate> staticTraps;
    std::vector<Platform::ObjectTemplate> staticTrapsInAir;
};

} // namespace QuorvexAstronaut::NS_Core
