#pragma once

#include "core/IPoolObject.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "player/BulletType.h"
#include "traps/IDestroyable.h"

namespace Platform {
class Camera;
class CircleCollider2D;
class ParticleSystem;
class Rigidbody2D;
class SpriteRenderer;
} // namespace Platform

namespace QuorvexAstronaut::NS_PlayerAssets {

/// A pooled shot: the player's bullets and the cannons' enemy bullets. It flies along its right
/// direction, hides once it leaves the view, damages what it hits (player bullets) or knocks the
/// player out (enemy bullets), and bursts when it dies. An enemy bullet also dies after
/// `lifeSpan` seconds of game time.
class Bullet : public Platform::Component, public NS_Core::IPoolObject, public NS_Traps::IDestroyable {
public:
    /// Player bullets do not damage what sits on this layer.
    static constexpr int kUndamagedLayer = 10;

    void Awake() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnObjectReuse() override;

    /// A hit by another bullet: it dies.
    void TakeDamage(int damage) override;
    void Die(bool deathByItem) override;
    /// Hides the bullet without a burst once it has left the view.
    void CheckBounds();

    float MoveSpeed() const { return moveSpeed; }
    int Damage() const { return damage; }
    NS_PlayerAssets::BulletType BulletType() const { return bulletType; }

    /// World units per second along the bullet's right direction.
    float moveSpeed = 20;
    int damage = 1;
    Platform::Rigidbody2D* rb2D = nullptr;
    Platform::SpriteRenderer* spriteRenderer = nullptr;
    Platform::CircleCollider2D* circleCollider = nullptr;
    NS_PlayerAssets::BulletType bulletType = playerBullet;
    /// Its trail; may be absent.
    Platform::ParticleSystem* ps = nullptr;
    Platform::Camera* mainCam = nullptr;
    /// Seconds an enemy bullet lives.
    float lifeSpan = 4;

private:
    Platform::Routine Move();
    Platform::Routine DieAfterLifeSpan();
    float CameraX() const;

    Platform::RoutineHandle moveRoutine;
    Platform::RoutineHandle lifeRoutine;
};

} // namespace QuorvexAstronaut::NS_PlayerAssets
