#include "app/GameApp.h"

#include "platform/render/Window.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {
/// Quits the engine after a number of updates.
class Quitter : public Platform::Component {
public:
    explicit Quitter(int afterUpdates) : remaining(afterUpdates) {}
    void Update() override {
        if (--remaining == 0) {
            gameObject().scene().engine().Quit();
        }
    }
    int remaining;
};
} // namespace

TEST(GameApp, HeadlessLoopRunsTheAskedFramesAtTheFixedStep) {
    Platform::Engine engine;
    engine.CreateScene(1, "game");
    auto window = Platform::CreateNullWindow();
    const App::SessionSummary summary = App::RunLoop(engine, *window, 90);
    EXPECT_EQ(summary.frames, 90);
    EXPECT_NEAR(summary.gameSeconds, 1.5, 1e-4);
}

TEST(GameApp, HeadlessLoopEndsWhenTheGameQuits) {
    Platform::Engine engine;
    engine.CreateScene(1, "game").CreateObject("quitter").AddComponent<Quitter>(7);
    auto window = Platform::CreateNullWindow();
    EXPECT_EQ(App::RunLoop(engine, *window, 0).frames, 7);
}

namespace {

/// Counts the application-quit hook, and checks that its scene still stands when it comes.
class QuitWatcher : public Platform::Component {
public:
    void OnApplicationQuit() override {
        ++quits;
        sceneStood = gameObject().scene().engine().GetSceneByBuildIndex(1) == &gameObject().scene();
    }
    int quits = 0;
    bool sceneStood = false;
};

/// Asks for a stop (as the signal handler does) after a number of updates.
class Stopper : public Platform::Component {
public:
    explicit Stopper(int afterUpdates) : remaining(afterUpdates) {}
    void Update() override {
        if (--remaining == 0) {
            App::RequestStop(SIGTERM);
        }
    }
    int remaining;
};

/// Closes the window after a number of updates, as a player closing it would.
class Closer : public Platform::Component {
public:
    Closer(Platform::Window& closed, int afterUpdates) : window(closed), remaining(afterUpdates) {}
    void Update() override {
        if (--remaining == 0) {
            window.RequestClose();
        }
    }
    Platform::Window& window;
    int remaining;
};

/// A stop request is process-wide: none may leak from one test into the next.
class GameAppLoop : public testing::Test {
protected:
    void SetUp() override { App::ClearStopRequest(); }
    void TearDown() override { App::ClearStopRequest(); }
};

} // namespace

TEST_F(GameAppLoop, EveryWayTheLoopEndsDeliversTheQuitHookOnceWhileTheScenesStand) {
    enum class End { FrameLimit, GameQuits, WindowCloses, StopDuringAFrame, StopBeforeTheFirstFrame };
    struct Case {
        const char* name;
        End end;
        std::int64_t frames;
        std::int64_t expectedFrames;
        int expectedSignal;
        bool reachedLimit;
    };
    const Case cases[] = {
        {"frame limit", End::FrameLimit, 12, 12, 0, true},
        {"the game quits", End::GameQuits, 0, 5, 0, false},
        {"the window closes", End::WindowCloses, 0, 6, 0, false},
        {"a signal during a frame", End::StopDuringAFrame, 100, 4, SIGTERM, false},
        {"a signal before the loop", End::StopBeforeTheFirstFrame, 100, 0, SIGINT, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App::ClearStopRequest();
        Platform::Engine engine;
        auto window = Platform::CreateNullWindow();
        Platform::Scene& scene = engine.CreateScene(1, "game");
        auto& watcher = scene.CreateObject("watcher").AddComponent<QuitWatcher>();
        Platform::GameObject& ender = scene.CreateObject("ender");
        switch (c.end) {
        case End::FrameLimit:
            break;
        case End::GameQuits:
            ender.AddComponent<Quitter>(5);
            break;
        case End::WindowCloses:
            ender.AddComponent<Closer>(*window, 6);
            break;
        case End::StopDuringAFrame:
            ender.AddComponent<Stopper>(4);
            break;
        case End::StopBeforeTheFirstFrame:
            App::RequestStop(SIGINT);
            break;
        }
        const App::SessionSummary summary = App::RunLoop(engine, *window, c.frames);
        EXPECT_EQ(summary.frames, c.expectedFrames);
        EXPECT_EQ(summary.stopSignal, c.expectedSignal);
        EXPECT_EQ(summary.reachedFrameLimit, c.reachedLimit);
        EXPECT_EQ(watcher.quits, 1);
        EXPECT_TRUE(watcher.sceneStood);
    }
}

TEST_F(GameAppLoop, TheFirstStopNamesTheSignalAndLaterOnesDoNotRenameIt) {
    App::RequestStop(SIGTERM);
    App::RequestStop(SIGINT);
    EXPECT_TRUE(App::IsStopRequested());
    EXPECT_EQ(App::StopSignal(), SIGTERM);
    App::ClearStopRequest();
    EXPECT_FALSE(App::IsStopRequested());
    EXPECT_EQ(App::StopSignal(), 0);
}

TEST_F(GameAppLoop, AHeadlessLoopWithoutALimitRunsPastTenMinutesOfGame) {
    // The session decides on a cap, not the loop: a run count must be able to take longer.
    constexpr int kTenMinutes = 60 * 60 * 10;
    Platform::Engine engine;
    engine.CreateScene(1, "game").CreateObject("quitter").AddComponent<Quitter>(kTenMinutes + 30);
    auto window = Platform::CreateNullWindow();
    const App::SessionSummary summary = App::RunLoop(engine, *window, 0);
    EXPECT_EQ(summary.frames, kTenMinutes + 30);
    EXPECT_FALSE(summary.reachedFrameLimit);
}

TEST(GameApp, TheHeadlessCapBoundsOnlySessionsThatNothingElseBounds) {
    constexpr std::int64_t kCap = 60 * 60 * 10;
    struct Case {
        std::vector<std::string> arguments;
        bool headless;
        std::int64_t limit;
    };
    const Case cases[] = {
        {{"--autopilot"}, true, kCap},
        {{}, true, kCap},
        {{"--autopilot", "--runs", "300"}, true, 0},
        {{"--autopilot", "--runs", "1"}, true, 0},
        {{"--frames", "90"}, true, 90},
        {{"--autopilot", "--runs", "300", "--frames", "90"}, true, 90},
        {{"--autopilot"}, false, 0},
        {{"--frames", "90"}, false, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments) + (c.headless ? " headless" : " in a window"));
        std::string error;
        const auto line = App::ParseCommandLine(c.arguments, error);
        ASSERT_TRUE(line) << error;
        EXPECT_EQ(App::SessionFrameLimit(*line, c.headless), c.limit);
    }
}

TEST(GameApp, ASessionCutShortOrInterruptedSaysSoAndFails) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        App::SessionSummary summary;
        int runsPlayed;
        int status;
        const char* mentioned;
    };
    auto ended = [](std::int64_t frames, bool reachedLimit, int signal = 0,
                    std::string screenshotError = {}) {
        App::SessionSummary summary;
        summary.frames = frames;
        summary.reachedFrameLimit = reachedLimit;
        summary.stopSignal = signal;
        summary.screenshotError = std::move(screenshotError);
        return summary;
    };
    const Case cases[] = {
        {"all runs played", {"--autopilot", "--runs", "3"}, ended(5000, false), 3, 0, ""},
        {"frames alone set the length", {"--autopilot", "--frames", "300"}, ended(300, true), 0, 0, ""},
        {"frames ran out before the runs",
         {"--autopilot", "--runs", "3", "--frames", "300"},
         ended(300, true),
         1,
         1,
         "1 of 3 runs"},
        {"runs all played on the last frame",
         {"--autopilot", "--runs", "1", "--frames", "300"},
         ended(300, true),
         1,
         0,
         ""},
        {"the cap ended it", {"--autopilot"}, ended(36000, true), 0, 1, "cut short"},
        {"the game ended before the cap", {"--autopilot"}, ended(9000, false), 1, 0, ""},
        {"SIGTERM",
         {"--autopilot", "--runs", "1000"},
         ended(700, false, SIGTERM),
         2,
         128 + SIGTERM,
         "interrupted"},
        {"SIGINT at the limit", {"--frames", "300"}, ended(300, true, SIGINT), 0, 128 + SIGINT, "SIGINT"},
        {"a picture not written",
         {"--frames", "3", "--screenshot", "a.png"},
         ended(3, true, 0, "cannot write a.png: no room"),
         0,
         1,
         "cannot write a.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto line = App::ParseCommandLine(c.arguments, error);
        ASSERT_TRUE(line) << error;
        std::string message;
        EXPECT_EQ(App::SessionStatus(*line, true, c.summary, c.runsPlayed, message), c.status);
        if (c.status == 0) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_NE(message.find(c.mentioned), std::string::npos) << message;
        }
    }
}
