/*
 * Checks that a one-shot particle effect starts over when its pool hands it out again before it
 * has finished. The pool holds a single copy, so the second use must return the one still playing
 * and the system pointer stays good for both readings.
 */
#include "core/PooledEffect.h"

#include "core/PoolManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/ObjectTemplate.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using QuorvexAstronaut::NS_Core::PooledEffect;
using QuorvexAstronaut::NS_Core::NS_Singleton::PoolManager;

TEST(PooledEffect, ABurstHandedOutAgainWhilePlayingStartsOver) {
    TestSupport::TestWorld world;
    auto& pools = world.Create("pools").AddComponent<PoolManager>();
    const Platform::ObjectTemplate burst("burst", [](Platform::GameObject& root) {
        auto& system = root.AddComponent<Platform::ParticleSystem>();
        system.looping = false;
        system.duration = 1;
        system.startLifetime = {1};
        system.bursts.push_back({0, 20});
        system.stopAction = Platform::ParticleSystem::StopAction::Disable;
        root.AddComponent<PooledEffect>();
    });
    pools.CreatePool(burst, 1);
    auto* first = pools.ReuseObject(burst, {0, 0, 0});
    ASSERT_NE(first, nullptr);
    // Half of the one-second burst, so the copy is still on and has not been disabled by its stop
    // action.
    world.Frames(30);
    auto* system = first->gob->GetComponent<Platform::ParticleSystem>();
    ASSERT_TRUE(first->gob->activeSelf());
    EXPECT_GT(system->time(), 0.4f);

    pools.ReuseObject(burst, {5, 0, 0});
    world.Frames(1);
    EXPECT_LT(system->time(), 0.1f) << "the burst restarted at its new place";
    // Exactly one burst of 20: particles of the first play are gone, not added to.
    EXPECT_EQ(system->particleCount(), 20);
}
