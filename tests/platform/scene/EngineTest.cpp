/*
 * Drives an Engine through RunFrame and checks what becomes visible frame by frame: scene loads
 * and unloads, phase callbacks, pausing, fixed steps and quitting. Small components count or log
 * their hooks, or switch and replace things from inside one, and the tests compare the counts or
 * the order of entries. Scene steps and loggers hold the log by reference, so a test declares it
 * before the engine. The clock is read and set through static Time calls, so tests that depend on
 * the fixed step set it themselves.
 */
#include "HookLog.h"

#include "platform/physics/Rigidbody2D.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Platform;
using TestSupport::HookLog;
using Log = std::vector<std::string>;

namespace {
/// Registers a scene of three weighted steps, each logging when it runs; the last one adds an
/// object with a hook logger.
void RegisterGameScene(Engine& engine, Log& log) {
    // Each call of the builder returns a new list of steps. The weights add up to 4, which is
    // where the quarters in the progress test come from.
    engine.RegisterScene(1, "Game", [&log] {
        return std::vector<SceneLoadStep>{
            {1, [&log](Scene&) { log.push_back("sprites"); }},
            {2, [&log](Scene&) { log.push_back("sounds"); }},
            {1,
             [&log](Scene& scene) {
                 log.push_back("objects");
                 scene.CreateObject("hud").AddComponent<HookLog>(log, "hud");
             }},
        };
    });
}
} // namespace

TEST(Engine, BackgroundLoadBuildsOverFramesAndWaitsForActivation) {
    Log log;
    Engine engine;
    RegisterGameScene(engine, log);
    std::shared_ptr<AsyncOperation> load = engine.LoadSceneAsync(1, LoadSceneMode::Additive);
    load->allowSceneActivation = false;

    std::vector<float> progress;
    for (int frame = 0; frame < 5; ++frame) {
        engine.RunFrame(1.0 / 60.0);
        progress.push_back(load->progress);
    }
    EXPECT_EQ(log, (Log{"sprites", "sounds", "objects"})) << "one step a frame, nothing awake yet";
    // While activation is held back, progress is 0.9 times the finished share of the weight: 0.9 *
    // 1/4, 0.9 * 3/4, then 0.9, where it stays for the two frames that have no step left.
    EXPECT_EQ(progress, (std::vector<float>{0.9f * 0.25f, 0.9f * 0.75f, 0.9f, 0.9f, 0.9f}));
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(engine.GetSceneByBuildIndex(1), nullptr);

    load->allowSceneActivation = true;
    engine.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(load->progress, 1.0f);
    ASSERT_NE(engine.GetSceneByBuildIndex(1), nullptr);
    // OnEnable stands last because the frame that activates the scene does not yet call Start.
    EXPECT_EQ(log.back(), "hud.OnEnable");
}

TEST(Engine, UnloadingASceneDestroysItsObjectsAtTheEndOfTheFrame) {
    Log log;
    Engine engine;
    RegisterGameScene(engine, log);
    Scene& start = engine.CreateScene(0, "Start");
    start.CreateObject("loader").AddComponent<HookLog>(log, "loader");
    ASSERT_NE(engine.LoadScene(1, LoadSceneMode::Additive), nullptr);
    EXPECT_EQ(engine.sceneCount(), 2);
    log.clear();

    // This only asks for the unload: the scene takes part in the next frame and goes at its end,
    // so loader still gets Start before OnDisable and OnDestroy.
    engine.UnloadSceneAsync(0);
    EXPECT_NE(engine.GetSceneByBuildIndex(0), nullptr);
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(engine.GetSceneByBuildIndex(0), nullptr);
    EXPECT_EQ(engine.sceneCount(), 1);
    EXPECT_EQ(log, (Log{"loader.Start", "hud.Start", "loader.OnDisable", "loader.OnDestroy"}));
}

TEST(Engine, LoadingASingleSceneReplacesTheOthers) {
    Log log;
    Engine engine;
    RegisterGameScene(engine, log);
    engine.CreateScene(0, "Start").CreateObject("loader").AddComponent<HookLog>(log, "loader");
    // With no mode given the load replaces what is there, and it has done so on return, with no
    // frame run.
    engine.LoadScene(1);
    EXPECT_EQ(engine.sceneCount(), 1);
    EXPECT_EQ(engine.activeScene()->name(), "Game");
    EXPECT_EQ(engine.LoadScene(7), nullptr) << "an unknown scene loads nothing";
    // Unlike LoadScene, the unknown index still gives an operation that can be dereferenced; it is
    // just not done.
    EXPECT_EQ(engine.LoadSceneAsync(7)->isDone, false);
}

TEST(Engine, FrameCallbacksRunInPhaseAndOrderAndCanBeRemovedFromInside) {
    Log log;
    Engine engine;
    engine.CreateScene(1, "game");
    engine.AddFrameCallback(FramePhase::Draw, [&log] { log.push_back("draw"); });
    engine.AddFrameCallback(
        FramePhase::AfterLateUpdate, [&log] { log.push_back("camera"); }, 10);
    // Declared before the callback so that the lambda can refer to it. It receives the id before
    // the first frame, so the callback removes itself and not another one.
    std::uint32_t once = 0;
    once = engine.AddFrameCallback(FramePhase::AfterLateUpdate, [&] {
        log.push_back("tweens");
        engine.RemoveFrameCallback(once);
        // The Input phase of this frame has passed by now, so the new callback first runs in the
        // second frame.
        engine.AddFrameCallback(FramePhase::Input, [&log] { log.push_back("input"); });
    });
    engine.RunFrame(1.0 / 60.0);
    engine.RunFrame(1.0 / 60.0);
    // Order 10 puts camera behind tweens although camera was added first.
    EXPECT_EQ(log, (Log{"tweens", "camera", "draw", "input", "camera", "draw"}));
}

namespace {
/// Counts its application pause calls.
struct PauseLog : Component {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};
} // namespace

TEST(Engine, AnApplicationInTheBackgroundStandsStill) {
    Engine engine;
    Scene& scene = engine.CreateScene(1, "test");
    PauseLog& log = scene.CreateObject("log").AddComponent<PauseLog>();
    engine.RunFrame(1.0 / 60);
    const float before = Time::time();
    const float unscaledBefore = Time::unscaledTime();

    engine.SetApplicationPause(true);
    engine.SetApplicationPause(true); // no change, no second call
    // If the clock ran, these 30 frames would add 0.5 s. The check after the resume allows for one
    // frame of 1/60 s, so the paused time is not caught up either.
    for (int i = 0; i < 30; ++i) {
        engine.RunFrame(1.0 / 60);
    }
    EXPECT_FLOAT_EQ(Time::time(), before) << "no game time passes in the background";
    EXPECT_FLOAT_EQ(Time::unscaledTime(), unscaledBefore);

    engine.SetApplicationPause(false);
    engine.RunFrame(1.0 / 60);
    EXPECT_NEAR(Time::time(), before + 1.0f / 60, 1e-5f);
    EXPECT_EQ(log.calls, (std::vector<bool>{true, false}));
}

namespace {
/// Counts the per-frame hooks it receives.
struct HookCounter : Component {
    int fixedUpdates = 0;
    int updates = 0;
    int lateUpdates = 0;
    void FixedUpdate() override { ++fixedUpdates; }
    void Update() override { ++updates; }
    void LateUpdate() override { ++lateUpdates; }
};

enum class Hook { Fixed, Update, Late };
enum class Toggle { Object, Component };

/// Switches its target off and on again inside one hook, as a screen that rebuilds itself would.
struct Toggler : Component {
    Hook hook = Hook::Update;
    Toggle what = Toggle::Object;
    Component* target = nullptr;
    void FixedUpdate() override { Run(Hook::Fixed); }
    void Update() override { Run(Hook::Update); }
    void LateUpdate() override { Run(Hook::Late); }
    // All three hooks come here with their own value and only the one equal to `hook` acts, so one
    // configured Toggler can disturb the fixed, the normal or the late walk.
    void Run(Hook now) {
        if (now != hook || target == nullptr) {
            return;
        }
        if (what == Toggle::Object) {
            target->gameObject().SetActive(false);
            target->gameObject().SetActive(true);
        } else {
            target->SetEnabled(false);
            target->SetEnabled(true);
        }
    }
};
} // namespace

TEST(Engine, EachHookRunsOncePerComponentWhateverIsSwitchedDuringTheWalk) {
    struct Case {
        const char* name;
        Hook hook;
        Toggle what;
        bool togglerFirst;
    };
    const Case cases[] = {
        {"object toggled in Update by a later component", Hook::Update, Toggle::Object, false},
        {"component toggled in Update by a later component", Hook::Update, Toggle::Component, false},
        {"object toggled in Update by an earlier component", Hook::Update, Toggle::Object, true},
        {"object toggled in FixedUpdate", Hook::Fixed, Toggle::Object, false},
        {"component toggled in FixedUpdate", Hook::Fixed, Toggle::Component, false},
        {"object toggled in LateUpdate", Hook::Late, Toggle::Object, false},
        {"component toggled in LateUpdate", Hook::Late, Toggle::Component, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine engine;
        // A fixed step as long as the frame gives one FixedUpdate a frame, so all three counters
        // can be held against the 3 frames.
        Time::SetFixedDeltaTime(1.0f / 60);
        Scene& scene = engine.CreateScene(1, "test");
        GameObject& togglerObject = scene.CreateObject("toggler");
        // The toggler's object is created first in every case. Whether the toggler comes before or
        // after the counter depends on when its component is added, here or after the counter.
        if (c.togglerFirst) {
            togglerObject.AddComponent<Toggler>();
        }
        HookCounter& counted = scene.CreateObject("counted").AddComponent<HookCounter>();
        Toggler& toggler =
            c.togglerFirst ? *togglerObject.GetComponent<Toggler>() : togglerObject.AddComponent<Toggler>();
        toggler.hook = c.hook;
        toggler.what = c.what;
        toggler.target = &counted;
        for (int frame = 0; frame < 3; ++frame) {
            engine.RunFrame(1.0 / 60);
        }
        // A target that joined the walk again when switched back on would exceed 3; one that lost
        // its place would fall short.
        EXPECT_EQ(counted.fixedUpdates, 3) << "one fixed step a frame";
        EXPECT_EQ(counted.updates, 3);
        EXPECT_EQ(counted.lateUpdates, 3);
    }
}

namespace {
/// Changes the fixed step inside its first FixedUpdate and records the step it saw each time.
struct StepChanger : Component {
    float newStep = 0;
    std::vector<float> seen;
    void FixedUpdate() override {
        // An empty list marks the first call, so the step is changed once. The entry is added
        // after the change and so shows what deltaTime reports for the rest of that same step.
        if (seen.empty()) {
            Time::SetFixedDeltaTime(newStep);
        }
        seen.push_back(Time::deltaTime());
    }
};
} // namespace

TEST(Engine, AStepLengthChangedDuringAStepAppliesFromTheNextStep) {
    Engine engine;
    Time::SetFixedDeltaTime(0.02f);
    Scene& scene = engine.CreateScene(1, "test");
    GameObject& ball = scene.CreateObject("ball");
    Rigidbody2D& body = ball.AddComponent<Rigidbody2D>();
    // Without gravity and at speed 1 along x, the x position equals the simulated seconds and can
    // be compared with fixedTime.
    body.SetGravityScale(0);
    body.SetVelocity({1, 0});
    StepChanger& changer = ball.AddComponent<StepChanger>();
    changer.newStep = 0.01f;

    // This frame holds one step of 0.02 s; the change to 0.01 s made inside it neither shortens
    // nor repeats it.
    engine.RunFrame(0.02);
    EXPECT_NEAR(Time::fixedTime(), 0.02f, 1e-6f);
    EXPECT_NEAR(ball.transform().position().x, 0.02f, 1e-5f) << "the step that began at 0.02 s moves 0.02 s";
    ASSERT_EQ(changer.seen.size(), 1u);
    EXPECT_FLOAT_EQ(changer.seen[0], 0.02f) << "deltaTime stays the step's own length";

    // The next 0.02 s hold two steps of 0.01 s, which take clock and body from 0.02 to 0.04.
    engine.RunFrame(0.02);
    EXPECT_EQ(changer.seen, (std::vector<float>{0.02f, 0.01f, 0.01f})) << "then two steps of the new length";
    EXPECT_NEAR(Time::fixedTime(), 0.04f, 1e-6f);
    EXPECT_NEAR(ball.transform().position().x, 0.04f, 1e-5f) << "the body moved exactly as the clock did";
}

TEST(Engine, ApplicationQuitReachesEveryLiveComponentOnce) {
    struct QuitLog : Component {
        int quits = 0;
        void OnApplicationQuit() override { ++quits; }
    };
    Engine engine;
    Scene& scene = engine.CreateScene(1, "test");
    QuitLog& awake = scene.CreateObject("awake").AddComponent<QuitLog>();
    GameObject& hidden = scene.CreateObject("hidden");
    QuitLog& asleep = hidden.AddComponent<QuitLog>();
    // Switched off after its component was added, so the component has already woken; being
    // inactive at the quit is what keeps the call from it.
    hidden.SetActive(false);
    engine.RunFrame(1.0 / 60);
    engine.ApplicationQuit();
    engine.ApplicationQuit();
    EXPECT_EQ(awake.quits, 1);
    EXPECT_EQ(asleep.quits, 0) << "an inactive object hears nothing";
}

namespace {
/// Replaces its own scene, from a routine or from Update, and goes on using its own fields after
/// the call, as a loading screen's routine does.
struct SceneSwitcher : Component {
    // The test sets this before the first frame; Update and the routine dereference it without a
    // check.
    Log* log = nullptr;
    bool fromUpdate = false;
    bool switched = false;
    // Read again after LoadScene, which works only if the component outlives the call that
    // replaces its scene.
    std::string label = "switcher";

    void Start() override {
        if (!fromUpdate) {
            StartRoutine(SwitchLater());
        }
    }
    void Update() override {
        if (fromUpdate && !switched) {
            // Set before the load, so a further Update in this scene would not ask for it again.
            switched = true;
            Engine::Current().LoadScene(1);
            log->push_back(label + " after the load, in Update");
        }
    }
    Routine SwitchLater() {
        // Puts the load into a resumed routine instead of the Start that launched it.
        co_await NextFrame{};
        Engine::Current().LoadScene(1);
        log->push_back(label + " after the load, in its routine");
        // Suspends across the end of the frame, when the old scene goes. The line after it would
        // be logged only if the routine outlived its component.
        co_await NextFrame{};
        log->push_back(label + " never resumes: its scene is gone");
    }
};
} // namespace

TEST(Engine, ASceneReplacedFromItsOwnHookOrRoutineGoesAtTheEndOfTheFrame) {
    for (const bool fromUpdate : {false, true}) {
        SCOPED_TRACE(fromUpdate ? "from Update" : "from a routine");
        Log log;
        Engine engine;
        RegisterGameScene(engine, log);
        Scene& start = engine.CreateScene(0, "Start");
        SceneSwitcher& switcher = start.CreateObject("loader").AddComponent<SceneSwitcher>();
        switcher.log = &log;
        switcher.fromUpdate = fromUpdate;
        // Four frames cover the routine's one-frame wait, the load itself and at least one more
        // frame in which a surviving routine would have resumed and logged.
        for (int frame = 0; frame < 4; ++frame) {
            engine.RunFrame(1.0 / 60);
        }
        const std::string said =
            fromUpdate ? "switcher after the load, in Update" : "switcher after the load, in its routine";
        EXPECT_NE(std::find(log.begin(), log.end(), said), log.end());
        EXPECT_EQ(std::find(log.begin(), log.end(), "switcher never resumes: its scene is gone"), log.end());
        EXPECT_EQ(engine.sceneCount(), 1);
        ASSERT_NE(engine.GetSceneByBuildIndex(1), nullptr);
        EXPECT_EQ(engine.GetSceneByBuildIndex(0), nullptr);
        EXPECT_EQ(engine.activeScene()->name(), "Game");
    }
}
