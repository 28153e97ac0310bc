#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "player/FireType.h"

#include <vector>

namespace Platform {
class Camera;
class GameObject;
class ParticleSystem;
class Transform;
} // namespace Platform

namespace QuorvexAstronaut::NS_Player {

/// The astronaut's guns: while a fire touch is held, the middle gun fires a bullet every 0.1 s of
/// game time; the fire barrage fires every gun at once. Firing is allowed
/// `playerShootingStartDelay` seconds after a start, at once after a continue, and never during
/// a knock-out. `canFire` is the lock that lets only one fire routine shoot.
class PlayerShooting : public Platform::Component {
public:
    /// Seconds between shots.
    static constexpr float kFireInterval = 0.1f;
    /// Normal fire comes from this gun (the middle one of five).
    static constexpr int kMiddleGun = 2;
    static constexpr int kMostGuns = 5;

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    /// One bullet from every gun, suspending normal fire.
    void FireBarrage();

    void StartFire();
    void StopFire();
    void EnablePlayerShootingAfter();
    void EnablePlayerShootingConfig();
    void DisablePlayerShooting();

    Platform::GameObject* CannonParent() const { return cannonParent; }
    const std::vector<Platform::Transform*>& Canons() const { return canons; }
    FireType CurrentFireType() const { return currentFireType; }
    bool BreakFire() const { return breakFire; }
    void SetBreakFire(bool value) { breakFire = value; }
    bool CanFire() const { return canFire; }
    void SetCanFire(bool value) { canFire = value; }

    Platform::GameObject* cannonParent = nullptr;
    std::vector<Platform::Transform*> canons;
    FireType currentFireType = normal;
    Platform::ParticleSystem* muzzleFX = nullptr;
    /// Seconds of game time after the start button before firing is allowed.
    float playerShootingStartDelay = 1;
    bool breakFire = false;
    bool canFire = false;
    bool isFire = false;
    Platform::RoutineHandle fireCo;
    Platform::Camera* mainCam = nullptr;

private:
    Platform::Routine Fire();
    Platform::Routine EnableAfterDelay();
    void ShootFrom(Platform::Transform& gun);
};

} // namespace QuorvexAstronaut::NS_Player
