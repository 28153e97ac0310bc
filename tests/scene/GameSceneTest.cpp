#include "core/GameController.h"
#include "core/UIEvents.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "scene/GameScene.h"
#include "scene/SceneTuning.h"

#include <gtest/gtest.h>

using namespace QuorvexAstronaut;
using NS_Core::NS_Singleton::GameController;

TEST(SceneTuning, EveryShippedTuningFileIsClean) {
    const auto folder = Platform::AssetFolder::File("tuning");
    Scene::RunTuning run;
    Scene::CameraTuning camera;
    Scene::WorldTuning world;
    EXPECT_EQ(Platform::LoadTuning(folder / "run.jsonc", run), std::vector<std::string>{});
    EXPECT_EQ(Platform::LoadTuning(folder / "camera.jsonc", camera), std::vector<std::string>{});
    EXPECT_EQ(Platform::LoadTuning(folder / "world.jsonc", world), std::vector<std::string>{});
    EXPECT_EQ(world.layers.size(), 3u) << "stars, nebulae, distant planets";
    EXPECT_GT(camera.cameraSpeed, 0);
    EXPECT_GT(run.metersCountFactor, 0);
}

TEST(GameScene, BuildsARunThatScrollsOnceStarted) {
    Platform::Engine engine;
    engine.RegisterScene(1, "Game", [] { return Scene::GameSceneSteps(); });
    ASSERT_NE(engine.LoadScene(1), nullptr);
    GameController* game = GameController::controller;
    ASSERT_NE(game, nullptr);
    EXPECT_FLOAT_EQ(game->continueScreenAfter, 25) << "tuning reached the controller";
    ASSERT_NE(game->playerTransform, nullptr);
    EXPECT_NE(game->highScoreBeacon, nullptr);

    Platform::Scene& scene = *engine.GetSceneByBuildIndex(1);
    Platform::GameObject* target = scene.Find("CameraTarget");
    ASSERT_NE(target, nullptr);
    NS_Events::UIEvents::RaiseOnClickStartButton();
    game->hasStarted = true; // the launch of the movement component
    for (int i = 0; i < 120; ++i) {
        engine.RunFrame(1.0 / 60.0);
    }
    EXPECT_GT(target->transform().position().x, 5) << "the target runs at the camera speed";
    EXPECT_GT(Platform::Camera::main()->transform().position().x, 0) << "and the camera follows it";
    NS_Events::UIEvents::RaiseOnClickQuitGame();
}
