/*
 * Stores in the player's assets a template whose function assembles one bullet: the bolt's
 * picture, a body with a trigger circle, a particle trail and the Bullet component. The component
 * comes last because it is given pointers to the other parts.
 */
#include "scene/BulletTemplates.h"

#include "core/PlayerAssets.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/Bullet.h"
#include "scene/SceneLayers.h"

namespace QuorvexAstronaut::Scene {

void BuildBulletTemplate(NS_Core::PlayerAssets& player, const ItemsTuning& tuning,
                         Platform::SpriteLibrary& sprites) {
    // The sprites are looked up once and captured by reference, while the tuning is copied because
    // the function runs after this call has returned. A later change to the caller's tuning does
    // not reach the template.
    const Platform::Sprite& bolt = sprites.Get("player_bullet");
    const Platform::Sprite& glow = sprites.Get("particle_soft");
    player.bulletPrefab =
        Platform::ObjectTemplate("bulletPrefab", [&bolt, &glow, tuning](Platform::GameObject& root) {
            root.SetLayer(kPlayerBulletLayer);
            auto& renderer = root.AddComponent<Platform::SpriteRenderer>(&bolt);
            // One step above the trail, so the bolt is drawn over its own streak.
            renderer.sortingOrder = kPickupOrder + 1;
            // Dynamic (without gravity), because the physics makes no contacts between two kinematic
            // bodies, and the traps that fly by hand are kinematic.
            auto& body = root.AddComponent<Platform::Rigidbody2D>();
            body.SetGravityScale(0);
            auto& circle = root.AddComponent<Platform::CircleCollider2D>();
            circle.SetRadius(0.1f);
            // A trigger reports what it overlaps without pushing it away.
            circle.SetIsTrigger(true);
            // A short cyan streak behind the bolt.
            Platform::GameObject& tail = root.scene().CreateObject("trail", &root.transform());
            tail.transform().SetLocalPosition({-0.15f, 0, 0});
            auto& trail = tail.AddComponent<Platform::ParticleSystem>(&glow);
            // Particles stay where they were emitted while the bolt flies on, which is what draws
            // the streak.
            trail.simulationSpace = Platform::ParticleSystem::SimulationSpace::World;
            // At 50 a second and at most 0.14 s of life about 7 particles exist at once, below the
            // limit of 12.
            trail.rateOverTime = 50;
            trail.startLifetime = {0.08f, 0.14f};
            trail.startSpeed = {0, 0.2f};
            trail.startSize = {0.12f, 0.2f};
            trail.maxParticles = 12;
            trail.colorOverLifetime.keys = {{0, Platform::Color::FromHex(0x9CF6FFC0)},
                                            {1, Platform::Color::FromHex(0x3EE8FF00)}};
            trail.sortingOrder = kPickupOrder;
            auto& bullet = root.AddComponent<NS_PlayerAssets::Bullet>();
            bullet.bulletType = NS_PlayerAssets::playerBullet;
            bullet.moveSpeed = tuning.bulletSpeed;
            bullet.damage = tuning.bulletDamage;
            bullet.rb2D = &body;
            bullet.spriteRenderer = &renderer;
            bullet.circleCollider = &circle;
            bullet.ps = &trail;
        });
}

} // namespace QuorvexAstronaut::Scene
