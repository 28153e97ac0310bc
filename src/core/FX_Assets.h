#pragma once

#include "core/IPrefabPooler.h"
#include "core/Singleton.h"
#include "platform/scene/ObjectTemplate.h"

namespace QuorvexAstronaut::NS_Core {

/// The burst and pickup effects. Each is a template of a self-contained effect that plays when it
/// is switched on and switches itself off when it is over; the pools of Start hand them out.
class FX_Assets : public NS_Singleton::Singleton<FX_Assets>, public IPrefabPooler {
public:
    static FX_Assets* Controller() { return controller; }

    void Start() override { PoolPrefabs(); }
    void PoolPrefabs() override;

    Platform::ObjectTemplate starItemBurst;
    Platform::ObjectTemplate magnetItemBurst;
    Platform::ObjectTemplate shieldItemBurst;
    Platform::ObjectTemplate matrixItemBurst;
    Platform::ObjectTemplate fireBarrageItemBurst;
    Platform::ObjectTemplate laserItemBurst;
    Platform::ObjectTemplate rocketItemBurst;
    Platform::ObjectTemplate playerBulletBurstFX;
    Platform::ObjectTemplate EnemyBulletBurstFX;
    Platform::ObjectTemplate meteorBurstFX;
    Platform::ObjectTemplate spiralMeteorBurstFX;
    Platform::ObjectTemplate playerMeteorKickFX;
    Platform::ObjectTemplate rotatingCannonBurstFX;
    Platform::ObjectTemplate ufoBurstFX;
    Platform::ObjectTemplate dustFX;
    Platform::ObjectTemplate rocketExplosionFX;
    Platform::ObjectTemplate defaultPickUpBurstFX;
    Platform::ObjectTemplate dailyRewardBurstFX;
    Platform::ObjectTemplate savedImageFx;
};

} // namespace QuorvexAstronaut::NS_Core
