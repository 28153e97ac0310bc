#include "app/Autopilot.h"
#include "app/GameApp.h"

#include "platform/input/InputService.h"
#include "platform/render/Window.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "scene/GameScene.h"

#include <gtest/gtest.h>

TEST(Autopilot, FliesRunsThroughTouchesAndReportsEach) {
    Platform::Engine engine;
    engine.RegisterScene(1, "Game", [] { return QuorvexAstronaut::Scene::GameSceneSteps(); });
    ASSERT_NE(engine.LoadScene(1), nullptr);
    auto& pilot = engine.activeScene()->CreateObject("Autopilot").AddComponent<App::Autopilot>();
    pilot.runs = 2;
    pilot.giveUpAfter = 4;
    auto window = Platform::CreateNullWindow();
    const App::SessionSummary summary = App::RunLoop(engine, *window, 60 * 60);

    ASSERT_EQ(pilot.records().size(), 2u) << "both runs ended, then the session";
    EXPECT_LT(summary.frames, 60 * 60);
    for (const App::RunRecord& run : pilot.records()) {
        SCOPED_TRACE(run.number);
        EXPECT_GT(run.meters, 3) << "it flew while it steered";
        EXPECT_EQ(run.knockOuts, 1) << "letting go ends the run";
        EXPECT_GT(run.frames, 4 * 60);
    }
}
