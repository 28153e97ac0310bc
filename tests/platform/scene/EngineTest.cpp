#include "HookLog.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::HookLog;
using Log = std::vector<std::string>;

namespace {
/// Registers a scene of three weighted steps, each logging when it runs; the last one adds an
/// object with a hook logger.
void RegisterGameScene(Engine& engine, Log& log) {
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
    EXPECT_EQ(progress, (std::vector<float>{0.9f * 0.25f, 0.9f * 0.75f, 0.9f, 0.9f, 0.9f}));
    EXPECT_FALSE(load->isDone);
    EXPECT_EQ(engine.GetSceneByBuildIndex(1), nullptr);

    load->allowSceneActivation = true;
    engine.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(load->progress, 1.0f);
    ASSERT_NE(engine.GetSceneByBuildIndex(1), nullptr);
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
    engine.LoadScene(1);
    EXPECT_EQ(engine.sceneCount(), 1);
    EXPECT_EQ(engine.activeScene()->name(), "Game");
    EXPECT_EQ(engine.LoadScene(7), nullptr) << "an unknown scene loads nothing";
    EXPECT_EQ(engine.LoadSceneAsync(7)->isDone, false);
}

TEST(Engine, FrameCallbacksRunInPhaseAndOrderAndCanBeRemovedFromInside) {
    Log log;
    Engine engine;
    engine.CreateScene(1, "game");
    engine.AddFrameCallback(FramePhase::Draw, [&log] { log.push_back("draw"); });
    engine.AddFrameCallback(
        FramePhase::AfterLateUpdate, [&log] { log.push_back("camera"); }, 10);
    std::uint32_t once = 0;
    once = engine.AddFrameCallback(FramePhase::AfterLateUpdate, [&] {
        log.push_back("tweens");
        engine.RemoveFrameCallback(once);
        engine.AddFrameCallback(FramePhase::Input, [&log] { log.push_back("input"); });
    });
    engine.RunFrame(1.0 / 60.0);
    engine.RunFrame(1.0 / 60.0);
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
