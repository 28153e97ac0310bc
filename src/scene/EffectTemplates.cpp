#include "scene/EffectTemplates.h"

#include "core/FX_Assets.h"
#include "core/PooledEffect.h"
#include "platform/math/AnimationCurve.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace QuorvexAstronaut::Scene {

namespace {

using Platform::AnimationCurve;
using Platform::Color;
using Platform::GameObject;
using Platform::ParticleSystem;
using Platform::Sprite;
using Range = ParticleSystem::MinMax;
using Tint = ParticleSystem::MinMaxColor;

// Above the traps (10) and the astronaut (20): smoke at the back, flashes and rings in front.
constexpr int kSmokeOrder = 25;
constexpr int kDebrisOrder = 26;
constexpr int kFireOrder = 27;
constexpr int kSparkOrder = 28;
constexpr int kFlashOrder = 29;
constexpr int kRewardOrder = 30;

/// Every burst is emitted in this first slice of the cycle; what follows is the particles' lives.
constexpr float kBurstWindow = 0.1f;

constexpr Color Hex(std::uint32_t rgb, float alpha = 1) {
    return Color::FromHex(rgb << 8 | 0xFFu).WithAlpha(alpha);
}

struct Art {
    const Sprite* spark = nullptr;
    const Sprite* soft = nullptr;
    const Sprite* smoke = nullptr;
    const Sprite* fireball = nullptr;
    const Sprite* ring = nullptr;
    const Sprite* shard = nullptr;
    const Sprite* star = nullptr;
    const Sprite* gem = nullptr;
};

GameObject& Child(GameObject& root, const char* name) {
    return root.scene().CreateObject(name, &root.transform());
}

/// One shot of `count` particles that stay where they burst.
ParticleSystem& AddBurst(GameObject& object, const Sprite* sprite, int count, int order) {
    auto& system = object.AddComponent<ParticleSystem>(sprite);
    system.playOnAwake = true;
    system.looping = false;
    system.duration = kBurstWindow;
    system.rateOverTime = 0;
    system.bursts = {{0, count}};
    system.maxParticles = count;
    system.simulationSpace = ParticleSystem::SimulationSpace::World;
    system.shape.type = ParticleSystem::ShapeType::Point;
    system.sortingOrder = order;
    return system;
}

/// Where each particle starts: how fast, how long it lives, how large and in what colour.
void StartWith(ParticleSystem& system, Range speed, Range lifetime, Range size, Tint color) {
    system.startSpeed = speed;
    system.startLifetime = lifetime;
    system.startSize = size;
    system.startColor = color;
}

/// Rises fast and settles at full size: the curve's first slope stays below three times its
/// climb, so it never overshoots.
AnimationCurve EaseOut(float from) {
    const float climb = 1 - from;
    return AnimationCurve({{0, from, 0, 2 * climb}, {1, 1, 0, 0}});
}

void FadeOut(ParticleSystem& system, float holdUntil) {
    system.colorOverLifetime.keys = {{0, Color{}}, {holdUntil, Color{}}, {1, Color{}.WithAlpha(0)}};
}

/// A single glow that swells a little and fades: the moment of the hit.
ParticleSystem& Flash(GameObject& object, const Art& art, Color color, float size, float lifetime,
                      int order = kFlashOrder) {
    ParticleSystem& system = AddBurst(object, art.soft, 1, order);
    StartWith(system, 0, lifetime, size, color);
    system.sizeOverLifetime = AnimationCurve::Linear(0, 0.7f, 1, 1.2f);
    system.colorOverLifetime.keys = {
        {0, Color{}}, {0.3f, Color{}.WithAlpha(0.85f)}, {1, Color{}.WithAlpha(0)}};
    return system;
}

/// A shock ring growing to `size` world units across.
ParticleSystem& Ring(GameObject& object, const Art& art, Color color, float size, float lifetime,
                     float startFraction = 0.2f) {
    ParticleSystem& system = AddBurst(object, art.ring, 1, kFlashOrder);
    StartWith(system, 0, lifetime, size, color);
    system.startRotation = {0, 360};
    system.sizeOverLifetime = EaseOut(startFraction);
    system.colorOverLifetime.keys = {
        {0, Color{}}, {0.45f, Color{}.WithAlpha(0.75f)}, {1, Color{}.WithAlpha(0)}};
    return system;
}

/// Sparkles flying out in every direction, spinning and shrinking away.
ParticleSystem& Sparks(GameObject& object, const Sprite* sprite, Tint color, int count, Range speed,
                       Range lifetime, Range size, int order = kSparkOrder) {
    ParticleSystem& system = AddBurst(object, sprite, count, order);
    StartWith(system, speed, lifetime, size, color);
    system.startRotation = {0, 360};
    system.rotationOverLifetime = {-240, 240};
    system.sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0.15f);
    FadeOut(system, 0.6f);
    return system;
}

/// Tumbling pieces thrown out and pulled down by gravity.
ParticleSystem& Debris(GameObject& object, const Sprite* sprite, Tint color, int count, Range speed,
                       Range lifetime, Range size, float gravity, int order = kDebrisOrder) {
    ParticleSystem& system = AddBurst(object, sprite, count, order);
    StartWith(system, speed, lifetime, size, color);
    system.startRotation = {0, 360};
    system.rotationOverLifetime = {-540, 540};
    system.gravityModifier = gravity;
    FadeOut(system, 0.7f);
    return system;
}

/// Slow puffs that spread and thin out.
ParticleSystem& Smoke(GameObject& object, const Art& art, Tint color, int count, Range speed, Range lifetime,
                      Range size) {
    ParticleSystem& system = AddBurst(object, art.smoke, count, kSmokeOrder);
    system.shape.type = ParticleSystem::ShapeType::Circle;
    system.shape.radius = 0.2f;
    StartWith(system, speed, lifetime, size, color);
    system.startRotation = {0, 360};
    system.rotationOverLifetime = {-40, 40};
    // A faint lift: hot smoke drifts up a little.
    system.gravityModifier = -0.03f;
    system.sizeOverLifetime = AnimationCurve::Linear(0, 0.55f, 1, 1.3f);
    system.colorOverLifetime.keys = {
        {0, Color{}.WithAlpha(0.9f)}, {0.4f, Color{}.WithAlpha(0.7f)}, {1, Color{}.WithAlpha(0)}};
    return system;
}

/// Overlapping fireballs that bloom and burn out from white-hot to dark red.
ParticleSystem& Fireball(GameObject& object, const Art& art, int count, Range size, Range lifetime,
                         Range speed, float spread) {
    ParticleSystem& system = AddBurst(object, art.fireball, count, kFireOrder);
    system.shape.type = ParticleSystem::ShapeType::Circle;
    system.shape.radius = spread;
    system.startSpeed = speed;
    system.startLifetime = lifetime;
    system.startSize = size;
    system.startRotation = {0, 360};
    system.rotationOverLifetime = {-60, 60};
    system.sizeOverLifetime = EaseOut(0.35f);
    system.colorOverLifetime.keys = {
        {0, Color{}}, {0.35f, Hex(0xffe0b0, 0.95f)}, {0.7f, Hex(0xff8a4a, 0.6f)}, {1, Hex(0x8a2a1a, 0)}};
    return system;
}

/// A power-up taken: a ring in its badge colour, a light flash and sparks, about 1.5 units, 0.5 s.
void PickupBurst(GameObject& root, const Art& art, Color main, Color light) {
    Ring(root, art, main, 1.5f, 0.45f);
    Flash(Child(root, "Flash"), art, light, 1.0f, 0.2f);
    Sparks(Child(root, "Sparks"), art.spark, {main, light}, 14, {2.0f, 4.0f}, {0.25f, 0.45f}, {0.22f, 0.36f});
}

void PlayerBulletBurst(GameObject& root, const Art& art) {
    Flash(root, art, Hex(0xbff8ff), 0.5f, 0.12f, kSparkOrder);
    Sparks(Child(root, "Sparks"), art.spark, {Hex(0x3ee8ff), Hex(0xffffff)}, 6, {2.0f, 3.5f}, {0.15f, 0.25f},
           {0.14f, 0.22f});
}

void EnemyBulletBurst(GameObject& root, const Art& art) {
    Ring(root, art, Hex(0xff3d6e), 0.8f, 0.3f);
    Flash(Child(root, "Flash"), art, Hex(0xff9ab2), 0.5f, 0.14f);
    Sparks(Child(root, "Sparks"), art.spark, {Hex(0xff3d6e), Hex(0xffb0c4)}, 8, {1.8f, 3.2f}, {0.2f, 0.32f},
           {0.16f, 0.26f});
}

/// A rock breaking: fire, a few dark chunks and light grit falling away, embers, a brown puff.
void MeteorBurst(GameObject& root, const Art& art) {
    Fireball(root, art, 2, {1.3f, 1.7f}, {0.35f, 0.45f}, {0, 0.4f}, 0.1f);
    Debris(Child(root, "Chunks"), art.shard, {Hex(0x33271f), Hex(0x6d5e54)}, 4, {2.0f, 3.5f}, {0.8f, 1.0f},
           {0.3f, 0.42f}, 0.8f);
    Debris(Child(root, "Grit"), art.shard, {Hex(0x6d5e54), Hex(0xac9a8a)}, 8, {2.5f, 5.0f}, {0.6f, 0.9f},
           {0.14f, 0.24f}, 0.8f);
    Sparks(Child(root, "Embers"), art.spark, {Hex(0xff7a2a), Hex(0xffd36b)}, 10, {3.0f, 6.0f}, {0.25f, 0.45f},
           {0.2f, 0.32f});
    Smoke(Child(root, "Smoke"), art, {Hex(0x9a8476, 0.8f), Hex(0xd8c8bc, 0.7f)}, 3, {0.3f, 0.8f},
          {0.6f, 0.8f}, {0.8f, 1.1f});
}

void SpiralMeteorBurst(GameObject& root, const Art& art) {
    Ring(root, art, Hex(0x8a4dff), 2.0f, 0.4f);
    Flash(Child(root, "Core"), art, Hex(0xc9a8ff), 1.4f, 0.25f);
    Debris(Child(root, "Shards"), art.shard, {Hex(0x6a3fd0), Hex(0xb89aff)}, 10, {2.5f, 5.0f}, {0.6f, 0.9f},
           {0.16f, 0.3f}, 0.8f);
    Sparks(Child(root, "Sparks"), art.spark, {Hex(0x8a4dff), Hex(0xffffff)}, 14, {3.0f, 6.0f}, {0.3f, 0.5f},
           {0.2f, 0.34f})
        .rotationOverLifetime = {-540, 540};
}

/// A meteor striking the astronaut: a hard white flash, a tight ring, rock bits and sparks.
void PlayerMeteorKick(GameObject& root, const Art& art) {
    Flash(root, art, Hex(0xfff2d8), 1.2f, 0.18f);
    Ring(Child(root, "Ring"), art, Hex(0xffd0a0), 1.3f, 0.3f);
    Debris(Child(root, "Debris"), art.shard, {Hex(0x6d5e54), Hex(0xac9a8a)}, 8, {2.0f, 4.5f}, {0.55f, 0.8f},
           {0.16f, 0.3f}, 0.8f);
    Sparks(Child(root, "Sparks"), art.spark, {Hex(0xff7a2a), Hex(0xffe08a)}, 8, {2.5f, 5.0f}, {0.2f, 0.35f},
           {0.2f, 0.3f});
}

/// A machine blowing up: fireballs, metal shrapnel, hot sparks and dark smoke. `scale` sizes the
/// whole blast; `glass` adds the cyan splinters of a saucer's dome.
void MachineBurst(GameObject& root, const Art& art, float scale, bool glass) {
    Fireball(root, art, glass ? 4 : 3, {1.4f * scale, 1.9f * scale}, {0.4f, 0.55f}, {0.2f, 0.8f * scale},
             0.25f * scale);
    Debris(Child(root, "Shrapnel"), art.shard, {Hex(0x5c6577), Hex(0xb8c2d4)}, glass ? 14 : 12,
           {3.0f * scale, 6.5f * scale}, {0.7f, 1.0f}, {0.16f, 0.3f}, 1.0f);
    Sparks(Child(root, "Sparks"), art.spark, {Hex(0xffb23a), Hex(0xfff0b0)}, 12, {4.0f * scale, 8.0f * scale},
           {0.2f, 0.4f}, {0.18f, 0.3f});
    Smoke(Child(root, "Smoke"), art, {Hex(0x3a3f4a, 0.85f), Hex(0x6a7282, 0.7f)}, 4, {0.4f, 1.0f},
          {0.7f, 1.0f}, {0.9f * scale, 1.3f * scale});
    if (glass) {
        Sparks(Child(root, "Glass"), art.spark, {Hex(0x3ee8ff), Hex(0xffffff)}, 8, {2.5f, 5.0f}, {0.3f, 0.5f},
               {0.18f, 0.28f});
    }
}

/// The astronaut scraping a rock: a low brown-grey puff and a few pebbles.
void DustPuff(GameObject& root, const Art& art) {
    Smoke(root, art, {Hex(0xac9a8a, 0.9f), Hex(0xd8c8bc, 0.8f)}, 6, {0.5f, 1.3f}, {0.5f, 0.8f},
          {0.45f, 0.75f});
    Debris(Child(root, "Pebbles"), art.shard, {Hex(0x33271f), Hex(0x6d5e54)}, 5, {1.5f, 3.0f}, {0.5f, 0.7f},
           {0.1f, 0.18f}, 0.7f);
}

/// The rocket's blast that clears the screen: a ring sweeping out to 8 units, a white-out flash,
/// a cluster of fireballs, a shower of sparks and heavy smoke, about a second.
void RocketExplosion(GameObject& root, const Art& art) {
    Ring(root, art, Hex(0xffe0b0), 8.0f, 0.7f, 0.08f);
    Flash(Child(root, "Flash"), art, Hex(0xfff6e0), 5.0f, 0.22f);
    Fireball(Child(root, "Fireball"), art, 6, {2.2f, 3.2f}, {0.5f, 0.8f}, {0.5f, 1.6f}, 0.7f);
    Sparks(Child(root, "Sparks"), art.spark, {Hex(0xff7a2a), Hex(0xffe08a)}, 40, {6.0f, 12.0f}, {0.4f, 0.75f},
           {0.3f, 0.5f});
    Smoke(Child(root, "Smoke"), art, {Hex(0x3a3038, 0.85f), Hex(0x6d5e54, 0.7f)}, 6, {0.8f, 2.0f},
          {0.8f, 1.0f}, {1.4f, 2.0f});
}

void StarPickUp(GameObject& root, const Art& art) {
    Flash(root, art, Hex(0xffe07a), 0.6f, 0.15f, kSparkOrder);
    Sparks(Child(root, "Sparks"), art.spark, {Hex(0xffd83a), Hex(0xf39a0a)}, 8, {1.2f, 2.4f}, {0.25f, 0.4f},
           {0.2f, 0.32f});
}

/// The reward screen's celebration: a gold ring, stars and gems tossed up and falling, gold and
/// cyan sparkles.
void DailyRewardBurst(GameObject& root, const Art& art) {
    Ring(root, art, Hex(0xffd83a), 3.2f, 0.6f).sortingOrder = kRewardOrder;
    Flash(Child(root, "Flash"), art, Hex(0xfff4c0), 2.0f, 0.25f, kRewardOrder);
    Debris(Child(root, "Stars"), art.star, Color{}, 10, {3.0f, 5.5f}, {0.8f, 1.1f}, {0.35f, 0.5f}, 0.6f,
           kRewardOrder)
        .rotationOverLifetime = {-180, 180};
    Debris(Child(root, "Gems"), art.gem, Color{}, 6, {3.0f, 5.0f}, {0.8f, 1.1f}, {0.3f, 0.42f}, 0.6f,
           kRewardOrder)
        .rotationOverLifetime = {-180, 180};
    Sparks(Child(root, "Sparks"), art.spark, {Hex(0x3ee8ff), Hex(0xffd83a)}, 24, {2.5f, 6.0f}, {0.4f, 0.7f},
           {0.2f, 0.36f}, kRewardOrder);
}

/// Glints popping up one after another over a picture, on a faint white glow.
void SavedImageSparkle(GameObject& root, const Art& art) {
    ParticleSystem& glints = AddBurst(root, art.spark, 13, kRewardOrder);
    glints.duration = 0.3f;
    glints.bursts = {{0, 5}, {0.1f, 4}, {0.2f, 4}};
    glints.shape.type = ParticleSystem::ShapeType::Box;
    glints.shape.size = {2.4f, 1.6f};
    glints.startSpeed = {0.1f, 0.4f};
    glints.startLifetime = {0.5f, 0.8f};
    glints.startSize = {0.25f, 0.45f};
    glints.startColor = Tint{Hex(0xffffff), Hex(0xdff8ff)};
    glints.startRotation = {0, 90};
    glints.rotationOverLifetime = {-90, 90};
    glints.sizeOverLifetime = AnimationCurve({{0, 0}, {0.3f, 1}, {1, 0}});
    Flash(Child(root, "Glow"), art, Hex(0xffffff, 0.5f), 2.6f, 0.35f, kRewardOrder);
}

/// The template of one effect: its parts, then what every pooled effect needs, a reuse hook and a
/// root system that switches the copy off once everything in it is over.
Platform::ObjectTemplate Effect(std::string name, std::function<void(GameObject&, const Art&)> parts,
                                const Art& art) {
    return Platform::ObjectTemplate(std::move(name), [parts = std::move(parts), art](GameObject& root) {
        parts(root, art);
        root.AddComponent<NS_Core::PooledEffect>();
        if (auto* system = root.GetComponent<ParticleSystem>()) {
            system->stopAction = ParticleSystem::StopAction::Disable;
        }
    });
}

std::function<void(GameObject&, const Art&)> Pickup(Color main, Color light) {
    return [main, light](GameObject& root, const Art& art) { PickupBurst(root, art, main, light); };
}

std::function<void(GameObject&, const Art&)> Machine(float scale, bool glass) {
    return [scale, glass](GameObject& root, const Art& art) { MachineBurst(root, art, scale, glass); };
}

} // namespace

void BuildEffectTemplates(NS_Core::FX_Assets& fx, Platform::SpriteLibrary& sprites) {
    Art art;
    art.spark = &sprites.Get("particle_spark");
    art.soft = &sprites.Get("particle_soft");
    art.smoke = &sprites.Get("particle_smoke");
    art.fireball = &sprites.Get("explosion_burst");
    art.ring = &sprites.Get("explosion_ring");
    art.shard = &sprites.Get("fx_shard");
    art.star = &sprites.Get("star");
    art.gem = &sprites.Get("gem");

    fx.starItemBurst = Effect("starItemBurst", Pickup(Hex(0xffb81f), Hex(0xffe07a)), art);
    fx.magnetItemBurst = Effect("magnetItemBurst", Pickup(Hex(0xe040b0), Hex(0xff8ad8)), art);
    fx.shieldItemBurst = Effect("shieldItemBurst", Pickup(Hex(0x2f86ff), Hex(0x7ab6ff)), art);
    fx.matrixItemBurst = Effect("matrixItemBurst", Pickup(Hex(0x2fc96a), Hex(0x7aeea0)), art);
    fx.fireBarrageItemBurst = Effect("fireBarrageItemBurst", Pickup(Hex(0xff7a1f), Hex(0xffb25a)), art);
    fx.laserItemBurst = Effect("laserItemBurst", Pickup(Hex(0x8b5bff), Hex(0xb89aff)), art);
    fx.rocketItemBurst = Effect("rocketItemBurst", Pickup(Hex(0xe8374e), Hex(0xff7a86)), art);
    fx.playerBulletBurstFX = Effect("playerBulletBurstFX", PlayerBulletBurst, art);
    fx.EnemyBulletBurstFX = Effect("EnemyBulletBurstFX", EnemyBulletBurst, art);
    fx.meteorBurstFX = Effect("meteorBurstFX", MeteorBurst, art);
    fx.spiralMeteorBurstFX = Effect("spiralMeteorBurstFX", SpiralMeteorBurst, art);
    fx.playerMeteorKickFX = Effect("playerMeteorKickFX", PlayerMeteorKick, art);
    fx.rotatingCannonBurstFX = Effect("rotatingCannonBurstFX", Machine(1.0f, false), art);
    fx.ufoBurstFX = Effect("ufoBurstFX", Machine(1.15f, true), art);
    fx.dustFX = Effect("dustFX", DustPuff, art);
    fx.rocketExplosionFX = Effect("rocketExplosionFX", RocketExplosion, art);
    fx.defaultPickUpBurstFX = Effect("defaultPickUpBurstFX", StarPickUp, art);
    fx.dailyRewardBurstFX = Effect("dailyRewardBurstFX", DailyRewardBurst, art);
    fx.savedImageFx = Effect("savedImageFx", SavedImageSparkle, art);
}

} // namespace QuorvexAstronaut::Scene
