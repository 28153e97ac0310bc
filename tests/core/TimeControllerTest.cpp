/*
 * Runs the time controller frame by frame in a fresh world and checks its effect on the global
 * time scale, on the traps' own factor and on the server clock. Blends start as routines that
 * record each value, then frames run until enough game time has passed. Game-over and quit tests
 * raise the real events and read the scales right after. The trap factor and the physics step
 * outlive a world, so the fixture resets the first and the game-over tests reset the second by
 * hand.
 */
#include "core/TimeController.h"

#include "backend/SaveDataController.h"

#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "platform/math/AnimationCurve.h"
#include "platform/time/Time.h"
#include "support/EventCounter.h"
#include "support/SaveCounter.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

using namespace QuorvexAstronaut::NS_Core::NS_Singleton;
using QuorvexAstronaut::NS_Events::GameEvents;
using QuorvexAstronaut::NS_Events::UIEvents;

namespace {

/// A run with a time controller; the traps' speed factor starts and ends at 1.
struct TimeWorld : TestSupport::TestWorld {
    GameController& game = Create("game").AddComponent<GameController>();
    TimeController& time = Create("time").AddComponent<TimeController>();
    TestSupport::EventCounter pauseButtonOn{GameEvents::OnEnablePauseButton};
    std::vector<float> values;
    int completions = 0;

    // The factor is static, so it is set before the first frame; that frame then lets both
    // components start at full trap speed.
    TimeWorld() {
        TimeController::enemyTimeScale = 1;
        Frames(1);
    }
    // A test may end in the middle of a blend, and the static factor would carry over into the
    // next test.
    ~TimeWorld() { TimeController::enemyTimeScale = 1; }

    /// Starts a blend that records every value it hands out.
    Platform::RoutineHandle Blend(float from, float to, float duration,
                                  const Platform::AnimationCurve* curve = nullptr) {
        // The callbacks hold `this` and the curve goes in as a raw pointer, so the world and the
        // curve have to outlive the routine.
        return time.StartRoutine(TimeController::SlowTime(
            from, to, duration, [this](float value) { values.push_back(value); }, curve,
            [this] { ++completions; }));
    }
    /// Frames for `seconds` of game time.
    void Run(float seconds) {
        // Counts game time, not frames, so it may overshoot by part of a frame. There is no frame
        // limit: with a stopped game clock the loop would not end.
        const float begin = Platform::Time::time();
        while (Platform::Time::time() - begin < seconds) {
            Frames(1);
        }
    }
};

} // namespace

// A start below zero is raised to 0, so -1 to 0 leaves as little to blend as 0 to 0.
TEST(TimeController, BlendsThatCannotRunEndAtOnceAndSetNothing) {
    struct Case {
        const char* name;
        float from;
        float to;
        float duration;
        bool paused;
    };
    const Case cases[] = {
        {"from -1 to 0", -1, 0, 1, false},  {"from 0 to 0", 0, 0, 1, false},
        {"no duration", 0.2f, 1, 0, false}, {"negative duration", 0.2f, 1, -1, false},
        {"paused", 0.2f, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeWorld world;
        // Set before the blend starts, because the routine decides on its first step whether it
        // may run.
        world.game.isGamePaused = c.paused;
        const Platform::RoutineHandle blend = world.Blend(c.from, c.to, c.duration);
        // Checked before any frame: a refused blend is already over when StartRoutine returns. The
        // 90 frames after it show that nothing arrives late.
        EXPECT_FALSE(world.time.IsRoutineRunning(blend));
        world.Frames(90);
        EXPECT_TRUE(world.values.empty());
        EXPECT_EQ(world.completions, 0);
        EXPECT_EQ(world.pauseButtonOn.calls, 0);
    }
}

TEST(TimeController, BlendRunsStraightToItsEnd) {
    const Platform::AnimationCurve easeInOut = Platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
    struct Case {
        const char* name;
        float from;
        float to;
        float duration;
        const Platform::AnimationCurve* curve;
    };
    const Platform::AnimationCurve empty;
    const Case cases[] = {
        {"traps slowed", 0.16f, 1, 2, nullptr}, {"whole game slowed", 0.2f, 1, 1, nullptr},
        {"from below zero", -1, 1, 1, nullptr}, {"empty curve", 0.16f, 1, 2, &empty},
        {"eased", 0.16f, 1, 2, &easeInOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeWorld world;
        // The blend clamps its start: from -1 to 1 hands out 0 first, then climbs to 1.
        const float from = std::max(c.from, 0.0f);
        world.Blend(c.from, c.to, c.duration, c.curve);
        // No frame has run since the start, so the first value is handed out within StartRoutine
        // itself.
        ASSERT_FALSE(world.values.empty());
        EXPECT_EQ(world.values.front(), from);

        world.Run(c.duration / 4);
        // A curve without keys counts as no curve, so the blend stays linear: 0.16 to 1 stands at
        // 0.16 + 0.84 * 0.25 = 0.37 after a quarter.
        const float eased = c.curve != nullptr && !c.curve->keys().empty() ? c.curve->Evaluate(0.25f) : 0.25f;
        // The tolerance covers one frame of overshoot: at 60 frames a second the steepest case, 0
        // to 1 in one second, moves about 0.017 per frame.
        EXPECT_NEAR(world.values.back(), from + (c.to - from) * eased, 0.02f);
        for (std::size_t i = 1; i < world.values.size(); ++i) {
            ASSERT_GE(world.values[i], world.values[i - 1]) << "value " << i;
        }
        EXPECT_EQ(world.completions, 0);

        // With the quarter already run this makes 1.25 durations, past the end. The last value
        // must equal the target exactly, and completion and pause button each fire once.
        world.Run(c.duration);
        EXPECT_EQ(world.values.back(), c.to);
        EXPECT_EQ(world.completions, 1);
        EXPECT_EQ(world.pauseButtonOn.calls, 1);
    }
}

TEST(TimeController, KnockOutDuringABlendEndsFrozenWithTrapsAtFullSpeed) {
    struct Case {
        const char* name;
        std::function<void(TimeController&)> slow;
    };
    const Case cases[] = {
        {"traps slowed", [](TimeController& time) { time.SlowDownTimeForEnemies(1, false); }},
        {"whole game slowed", [](TimeController& time) { time.SlowWholeGameBriefly(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimeWorld world;
        c.slow(world.time);
        world.Frames(20);
        // Each case may lower only one of the two scales, hence the "or". Without a slowdown under
        // way the checks below would prove nothing.
        ASSERT_TRUE(Platform::Time::timeScale() < 1 || TimeController::enemyTimeScale < 1);

        // Only the flag is set and no game-over event is raised, so the running blend has to
        // notice the knock-out by itself.
        world.game.isGameOver = true;
        world.Frames(240);
        EXPECT_EQ(Platform::Time::timeScale(), 0);
        EXPECT_EQ(TimeController::enemyTimeScale, 1);
        EXPECT_EQ(world.pauseButtonOn.calls, 0);
    }
}

TEST(TimeController, QuitStopsTheBlendsAndRestoresFullSpeed) {
    TimeWorld world;
    world.time.SlowWholeGameBriefly();
    world.time.SlowDownTimeForEnemies(3, false);
    world.Frames(10);
    ASSERT_LT(Platform::Time::timeScale(), 1);
    ASSERT_LT(TimeController::enemyTimeScale, 1);

    // Both scales are read before another frame runs, so the quit handler restores them itself; a
    // surviving routine would overwrite them during the 30 frames that follow.
    UIEvents::RaiseOnClickQuitGame();
    EXPECT_EQ(Platform::Time::timeScale(), 1);
    EXPECT_EQ(TimeController::enemyTimeScale, 1);
    world.Frames(30);
    EXPECT_EQ(Platform::Time::timeScale(), 1) << "the blends do not carry on";
    EXPECT_EQ(TimeController::enemyTimeScale, 1);
    // A blend stopped by a quit does not reach its end, so it does not enable the pause button.
    EXPECT_EQ(world.pauseButtonOn.calls, 0);
}

namespace {

/// Counts the saves of the run's end.
using SaveLog = TestSupport::SaveCounter;

} // namespace

TEST(TimeController, AGameOverSlowsTheGameThenFreezesItAndEndsTheRun) {
    TimeWorld world;
    SaveLog& save = world.Create("save").AddComponent<SaveLog>();
    world.time.gameOverSlowTimeDuration = 0.3f;
    world.time.slowGameOverCurve = Platform::AnimationCurve::Linear(0, 0.5f, 1, 0.2f);
    // Lets the save counter start before the event is raised.
    world.Frames(1);
    world.game.hasStarted = true;
    world.game.isGameOver = false;
    GameEvents::RaiseOnGameOver(); // sets isGameOver
    // No frame has run yet: the finer physics step is set inside the event handler.
    EXPECT_FLOAT_EQ(Platform::Time::fixedDeltaTime(), TimeController::kSlowPhysicsStep);
    world.Frames(3);
    EXPECT_GT(Platform::Time::timeScale(), 0);
    // The curve starts at 0.5 and falls to 0.2, so a value under 0.6 shows it is in use.
    EXPECT_LT(Platform::Time::timeScale(), 0.6f) << "slowed";
    // The limit of 300 frames turns a freeze that does not come into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 300 && Platform::Time::timeScale() > 0; ++i) {
        world.Frames(1);
    }
    EXPECT_EQ(Platform::Time::timeScale(), 0) << "frozen at the end";
    EXPECT_GE(save.saves, 1) << "the run's end is saved";
    UIEvents::RaiseOnClickQuitGame();
    EXPECT_EQ(Platform::Time::timeScale(), 1);
    EXPECT_FLOAT_EQ(Platform::Time::fixedDeltaTime(), TimeController::kSlowPhysicsStep)
        << "the fine step stays for every later run";
    // The step is global and a quit leaves it fine, so later tests would inherit it.
    Platform::Time::SetFixedDeltaTime(0.02f);
}

TEST(TimeController, AGameOverWhilePausedStartsNoSlowMotionAndAQuitStopsOne) {
    {
        TimeWorld world;
        world.game.isGamePaused = true;
        GameEvents::RaiseOnGameOver();
        world.Frames(30);
        EXPECT_EQ(Platform::Time::timeScale(), 1) << "nothing set while paused";
        world.game.isGamePaused = false;
    }
    {
        TimeWorld world;
        SaveLog& save = world.Create("save").AddComponent<SaveLog>();
        // Five seconds is far longer than the five frames run before the quit, so the quit lands
        // in the middle of the slow motion.
        world.time.gameOverSlowTimeDuration = 5;
        world.time.slowGameOverCurve = Platform::AnimationCurve::Linear(0, 0.5f, 1, 0.2f);
        world.Frames(1);
        world.game.isGameOver = false;
        GameEvents::RaiseOnGameOver();
        world.Frames(5);
        UIEvents::RaiseOnClickQuitGame();
        world.Frames(120);
        EXPECT_EQ(Platform::Time::timeScale(), 1);
        EXPECT_EQ(save.saves, 0) << "no end of run after a quit";
    }
    Platform::Time::SetFixedDeltaTime(0.02f);
}

TEST(TimeController, ParseDateTimeTakesTheLeadingDateAndTheFirstTimeOfDay) {
    using std::chrono::sys_days;
    using namespace std::chrono_literals;
    const sys_days march5{std::chrono::year{2024} / 3 / 5};
    struct Case {
        const char* text;
        std::optional<TimeController::DateTime> expected;
    };
    // The date must open the text and be a real one, so 29 February passes in 2024 and not in
    // 2023. The time may stand anywhere after it: "T107:08:09" yields 07:08:09. Offsets are not
    // applied, a missing time means midnight, and a time out of range rejects the whole text.
    const Case cases[] = {
        {"2024-03-05T07:08:09.123Z", march5 + 7h + 8min + 9s},
        {"2024-03-05T07:08:09+05:30", march5 + 7h + 8min + 9s},
        {"2024-03-05T07:08:09-0800", march5 + 7h + 8min + 9s},
        {"2024-03-05 07:08:09", march5 + 7h + 8min + 9s},
        {"2024-03-05, starting at 18:30:00 sharp", march5 + 18h + 30min},
        {"2024-03-05T107:08:09", march5 + 7h + 8min + 9s},
        {"2024-03-05", march5},
        {"2024-02-29T23:59:59Z", sys_days{std::chrono::year{2024} / 2 / 29} + 23h + 59min + 59s},
        {"2023-02-29T10:00:00Z", std::nullopt},
        {"2024-13-01T10:00:00Z", std::nullopt},
        {"2024-03-05T24:00:00Z", std::nullopt},
        {"2024-03-05T07:60:00Z", std::nullopt},
        {" 2024-03-05T07:08:09Z", std::nullopt},
        {"07:08:09 2024-03-05", std::nullopt},
        {"24-03-05T07:08:09Z", std::nullopt},
        {"garbage", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<TimeController::DateTime> parsed = TimeController::ParseDateTime(c.text);
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(*parsed, *c.expected) << TimeController::FormatDateTime(*parsed);
        }
    }
}

TEST(TimeController, TheClockIsUnsetUntilTheServerAnswers) {
    // No backend client at all: nothing is asked, and the clock reads the zero date plus the time
    // the game has run.
    TimeWorld world;
    EXPECT_FALSE(world.time.hasCurrentDateTime);
    EXPECT_EQ(world.time.currentDateTime, TimeController::DateTime{});
    EXPECT_EQ(TimeController::FormatDateTime(world.time.currentDateTime), "1970-01-01T00:00:00Z");
    // 210 frames are about 3.5 s at 60 frames a second; the clock drops the fraction, and the half
    // second keeps the result clear of a rounding edge.
    world.Frames(60 * 3 + 30);
    EXPECT_EQ(world.time.GetCurrentDateTime(), TimeController::DateTime{} + std::chrono::seconds{3});
}
