/*
 * Raises the touch, button and game events that the shooting component answers to, then reads the
 * shots recorded by the world and the breakFire and canFire flags. A test builds its own world,
 * normally unlocks fire with a start or continue event, and holds the touch for a set number of
 * frames. Frame counts stand in for time, so the firing rate, start delay, locks and barrage are
 * checked against exact frames.
 */
#include "player/PlayerShooting.h"

#include "core/GameEvents.h"
#include "core/TouchEvents.h"
#include "core/UIEvents.h"
#include "player/ShootingTestWorld.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>

using namespace QuorvexAstronaut;
using NS_Events::GameEvents;
using NS_Events::TouchEvents;
using NS_Events::UIEvents;
using ShootingTests::ShootingWorld;

namespace {

constexpr float kFrame = static_cast<float>(TestSupport::TestWorld::kFrame);
/// Frames of 1/60 s in one fire interval.
constexpr int kFramesPerShot = 6;

} // namespace

TEST(PlayerShooting, HeldFireShootsFromTheMiddleGunEveryTenthOfASecond) {
    struct Case {
        const char* name;
        int reportsPerFrame;
    };
    const Case cases[] = {
        {"touch reported once a frame", 1},
        {"touch reported three times a frame", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShootingWorld world;
        UIEvents::RaiseOnClickContinueButton();
        // Sixty held frames put shots at frames 0, 6, 12 and on to 60, hence eleven. Three reports
        // a frame must give the same count, so a repeated report may not start a second round of
        // fire.
        world.HoldFire(60, c.reportsPerFrame);

        ASSERT_EQ(world.shots.size(), 11u) << "one at the touch, then one every 0.1 s for a second";
        for (std::size_t i = 0; i < world.shots.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(world.GunOf(world.shots[i]), 2) << "normal fire leaves from the third gun";
            if (i > 0) {
                EXPECT_EQ(world.shots[i].frame - world.shots[i - 1].frame, kFramesPerShot);
            }
        }
    }
}

TEST(PlayerShooting, FireWaitsForTheStartDelayButNotAfterAContinue) {
    enum class Enable { Never, StartButton, ContinueButton };
    struct Case {
        const char* name;
        Enable enable;
        float startDelay;
    };
    const Case cases[] = {
        {"never enabled", Enable::Never, 1},
        {"start button, half a second", Enable::StartButton, 0.5f},
        {"start button, a second", Enable::StartButton, 1},
        {"continue button", Enable::ContinueButton, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShootingWorld world;
        // Set before the button event, so that the delay begun by that event already has this
        // case's length.
        world.shooting->playerShootingStartDelay = c.startDelay;
        const float pressedAt = Platform::Time::time();
        if (c.enable == Enable::StartButton) {
            UIEvents::RaiseOnClickStartButton();
        } else if (c.enable == Enable::ContinueButton) {
            UIEvents::RaiseOnClickContinueButton();
        }
        world.HoldFire(90);

        if (c.enable == Enable::Never) {
            EXPECT_TRUE(world.shots.empty());
            continue;
        }
        ASSERT_FALSE(world.shots.empty());
        const float firstAfter = world.shots.front().time - pressedAt;
        // The first shot may come up to one frame late: a 0.5 s delay allows about 0.5 to 0.517 s
        // after the press. A continue has no delay and is measured from 0.
        const float expected = c.enable == Enable::StartButton ? c.startDelay : 0;
        EXPECT_GE(firstAfter, expected - 1e-4f);
        EXPECT_LE(firstAfter, expected + kFrame + 1e-4f);
    }
}

TEST(PlayerShooting, KnockOutsAndQuitLockFire) {
    struct Case {
        const char* name;
        std::function<void()> raise;
    };
    const Case cases[] = {
        {"continue offer", [] { GameEvents::RaiseOnContinue(); }},
        {"game over", [] { GameEvents::RaiseOnGameOver(); }},
        {"quit", [] { UIEvents::RaiseOnClickQuitGame(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShootingWorld world;
        UIEvents::RaiseOnClickContinueButton();
        // Ten frames cover the shots at frames 0 and 6; the next would be due at 12.
        world.HoldFire(10);
        ASSERT_EQ(world.shots.size(), 2u);

        c.raise();
        EXPECT_TRUE(world.shooting->breakFire);
        EXPECT_FALSE(world.shooting->canFire);
        world.HoldFire(60);
        EXPECT_EQ(world.shots.size(), 2u) << "no shot while the touch is still held";
        EXPECT_TRUE(world.shooting->breakFire);
        EXPECT_FALSE(world.shooting->canFire);
    }
}

TEST(PlayerShooting, QuitDuringTheStartDelayKeepsFireLocked) {
    ShootingWorld world;
    world.shooting->playerShootingStartDelay = 0.5f;
    UIEvents::RaiseOnClickStartButton();
    // Twelve frames are 0.2 s, so the quit comes with 0.3 s of the delay still to run. The 60
    // frames after it outlast the delay, whose end must not unlock fire.
    world.HoldFire(12);
    UIEvents::RaiseOnClickQuitGame();
    world.HoldFire(60);

    EXPECT_TRUE(world.shots.empty());
    EXPECT_FALSE(world.shooting->canFire);
    EXPECT_TRUE(world.shooting->breakFire);
}

TEST(PlayerShooting, ReleasingEndsFireWithinATenthAndFreesTheLock) {
    ShootingWorld world;
    UIEvents::RaiseOnClickContinueButton();
    world.HoldFire(8);
    ASSERT_EQ(world.shots.size(), 2u);
    ASSERT_FALSE(world.shooting->canFire) << "the running routine holds the lock";

    TouchEvents::RaiseOnTouchOtherFire();
    int frames = 0;
    // The limit of 30 frames ends the loop if the lock is not given back, so the check below fails
    // instead of the test hanging.
    while (!world.shooting->canFire && frames < 30) {
        world.Frames(1);
        ++frames;
    }
    EXPECT_LE(frames, kFramesPerShot);
    world.Frames(60);
    EXPECT_EQ(world.shots.size(), 2u) << "nothing after the release";

    // No frame runs between this reading and the new touch, so the third shot has to come from the
    // event call itself.
    const std::int64_t touchedAt = Platform::Time::frameCount();
    TouchEvents::RaiseOnTouchBeganOrStationaryFire();
    ASSERT_EQ(world.shots.size(), 3u) << "a new touch fires at once";
    EXPECT_EQ(world.shots.back().frame, touchedAt);
}

TEST(PlayerShooting, BarrageShootsEveryGunOnceInOrderAndSuspendsNormalFire) {
    ShootingWorld world;
    UIEvents::RaiseOnClickContinueButton();
    world.HoldFire(3);
    ASSERT_EQ(world.shots.size(), 1u);

    world.shooting->FireBarrage();
    // The touch shot holds index 0, so gun n of the barrage is expected at index 1 + n.
    ASSERT_EQ(world.shots.size(), 1u + ShootingWorld::kGuns);
    for (int gun = 0; gun < ShootingWorld::kGuns; ++gun) {
        SCOPED_TRACE(gun);
        const ShootingTests::Shot& shot = world.shots[static_cast<std::size_t>(1 + gun)];
        EXPECT_EQ(world.GunOf(shot), gun);
        EXPECT_EQ(shot.frame, Platform::Time::frameCount());
    }
    EXPECT_TRUE(world.shooting->breakFire);

    world.HoldFire(60);
    EXPECT_EQ(world.shots.size(), 1u + ShootingWorld::kGuns) << "the held touch fires nothing more";
}
