/*
 * Builds the effect templates from the shipped sprites and checks each one listed in `kEffects`.
 * `EffectsWorld` opens and loads the sprite library first, since the templates are built from it.
 * One test inspects a fresh copy of each template, and the other switches a copy on twice, as a
 * pool would, and times how long it shows.
 */
#include "support/TestWorld.h"

#include "core/FX_Assets.h"
#include "core/IPoolObject.h"
#include "platform/math/Random.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/storage/AssetFolder.h"
#include "scene/EffectTemplates.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::FX_Assets;
using Platform::ParticleSystem;

namespace {

// A field's name with a pointer to that member, so `world.fx.*c.field` picks the same template out
// of any world's assets.
struct Case {
    const char* name;
    Platform::ObjectTemplate FX_Assets::*field;
};

// Both tests walk this table, so a new effect is covered only once it has a row here. The name
// must match the template's own name exactly, capitals included.
const std::vector<Case> kEffects = {
    {"starItemBurst", &FX_Assets::starItemBurst},
    {"magnetItemBurst", &FX_Assets::magnetItemBurst},
    {"shieldItemBurst", &FX_Assets::shieldItemBurst},
    {"matrixItemBurst", &FX_Assets::matrixItemBurst},
    {"fireBarrageItemBurst", &FX_Assets::fireBarrageItemBurst},
    {"laserItemBurst", &FX_Assets::laserItemBurst},
    {"rocketItemBurst", &FX_Assets::rocketItemBurst},
    {"playerBulletBurstFX", &FX_Assets::playerBulletBurstFX},
    {"EnemyBulletBurstFX", &FX_Assets::EnemyBulletBurstFX},
    {"meteorBurstFX", &FX_Assets::meteorBurstFX},
    {"spiralMeteorBurstFX", &FX_Assets::spiralMeteorBurstFX},
    {"playerMeteorKickFX", &FX_Assets::playerMeteorKickFX},
    {"rotatingCannonBurstFX", &FX_Assets::rotatingCannonBurstFX},
    {"ufoBurstFX", &FX_Assets::ufoBurstFX},
    {"dustFX", &FX_Assets::dustFX},
    {"rocketExplosionFX", &FX_Assets::rocketExplosionFX},
    {"defaultPickUpBurstFX", &FX_Assets::defaultPickUpBurstFX},
    {"dailyRewardBurstFX", &FX_Assets::dailyRewardBurstFX},
    {"savedImageFx", &FX_Assets::savedImageFx},
};

/// A headless world with the shipped sprites and the effect templates built from them.
struct EffectsWorld : TestSupport::TestWorld {
    FX_Assets& fx = Create("FX").AddComponent<FX_Assets>();

    EffectsWorld() {
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        // A fixed seed, set before the templates are built, makes the random draws repeat from run
        // to run.
        Platform::Random::InitState(11);
        Scene::BuildEffectTemplates(fx, sprites);
    }
    // The `true` asks for switched-off children too. The replay test collects the systems after it
    // has switched the copy off, and an empty list would let its particle checks pass unseen.
    static std::vector<ParticleSystem*> Systems(const Platform::GameObject& effect) {
        std::vector<ParticleSystem*> systems;
        effect.GetComponentsInChildren(systems, true);
        return systems;
    }
};

} // namespace

TEST(EffectTemplates, EveryEffectIsATemplateNamedAfterItsFieldDrawnAboveTheAstronautWithShippedSprites) {
    EffectsWorld world;
    std::set<std::uint32_t> ids;
    for (const Case& c : kEffects) {
        SCOPED_TRACE(c.name);
        const Platform::ObjectTemplate& effect = world.fx.*c.field;
        ASSERT_TRUE(effect.valid());
        EXPECT_EQ(effect.name(), c.name);
        // `insert` reports false for an id already in the set, which is how two fields sharing one
        // template would show up.
        EXPECT_TRUE(ids.insert(effect.id()).second) << "each field has a template of its own";

        Platform::GameObject& copy = world.scene.Instantiate(effect);
        EXPECT_NE(copy.GetComponent<NS_Core::IPoolObject>(), nullptr) << "the pool's reuse hook";
        const std::vector<ParticleSystem*> systems = EffectsWorld::Systems(copy);
        // Without this the loop below would pass for an effect that has no particle system at all.
        ASSERT_FALSE(systems.empty());
        for (const ParticleSystem* system : systems) {
            ASSERT_NE(system->sprite, nullptr);
            EXPECT_NE(system->sprite->name, "missing") << "a sprite that is not in assets/sprites";
            EXPECT_GT(system->sortingOrder, 20) << system->gameObject().name();
        }
    }
}

TEST(EffectTemplates, EachEffectPlaysWhenSwitchedOnHidesItselfSoonAndReplays) {
    constexpr int kMostFrames = 90; // 1.5 s at the test world's 60 frames a second
    EffectsWorld world;
    Platform::GameObject& holder = world.Create("pool");
    for (const Case& c : kEffects) {
        SCOPED_TRACE(c.name);
        Platform::GameObject& copy = world.scene.Instantiate(world.fx.*c.field, &holder.transform());
        // The copy starts out off, as it would wait in a pool, so the switch in the first round is
        // a real one.
        copy.SetActive(false);
        const std::vector<ParticleSystem*> systems = EffectsWorld::Systems(copy);

        // The second round reuses the same copy after it has hidden itself, so anything left over
        // from the first play would show.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            copy.SetActive(true);
            copy.transform().SetPosition({3.0f * static_cast<float>(round), 1, 0});
            world.Frames(1);
            for (const ParticleSystem* system : systems) {
                EXPECT_GT(system->particleCount(), 0) << system->gameObject().name() << " burst at once";
            }
            // Starts at 1 because one frame has already run for the burst check. The loop ends
            // when the copy hides or at 90 frames, and a copy that is still on by then fails
            // below.
            int frames = 1;
            while (copy.activeSelf() && frames < kMostFrames) {
                world.Frames(1);
                ++frames;
            }
            EXPECT_FALSE(copy.activeSelf()) << "still showing after 1.5 s";
            // An effect gone by the fifth frame, about 0.08 s, is too short.
            EXPECT_GT(frames, 5) << "over before anyone could see it";
        }
    }
}
