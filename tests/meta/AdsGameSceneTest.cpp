#include "core/CanvasController.h"
#include "core/GameController.h"
#include "core/VibrationController.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "scene/GameScene.h"
#include "services/AdsController.h"
#include "services/RewardAdController.h"
#include "support/EventCounter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace QuorvexAstronaut;
using NS_Core::NS_Singleton::AdsController;
using NS_Core::NS_Singleton::CanvasController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::RewardAdController;

/// The whole game scene, offline on a fresh data folder with the headless services (the network
/// reachable), up to the home screen.
struct AdGame {
    PlatformTest::TempFolder data;
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    Platform::Engine engine;
    const bool vibrationWas = NS_Core::VibrationController::isVibrationOn;

    AdGame() {
        Platform::DataFolder::Set(data.Path());
        Platform::RenderWorld::Of(engine).SetBackend(std::make_unique<Platform::NullRenderBackend>());
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        engine.RegisterScene(1, "Game", [] { return Scene::GameSceneSteps(); });
        engine.LoadScene(1);
        Until([this] {
            Press("ContinueOfflineButton");
            Press("BackStorySkip");
            return Up(Screens().homeCanvas) && !Up(Screens().loadingCanvas);
        });
    }
    ~AdGame() {
        // The scene's save file sets the switch every later test would vibrate through.
        NS_Core::VibrationController::isVibrationOn = vibrationWas;
        Platform::Time::SetTimeScale(1);
        Platform::Time::SetFixedDeltaTime(0.02f);
        Platform::DataFolder::Reset();
    }

    static NS_Core::CanvasObjects& Screens() { return CanvasController::controller->canvasObjects; }
    static bool Up(const Platform::GameObject* object) {
        return object != nullptr && object->activeInHierarchy();
    }
    GameController& game() const { return *GameController::controller; }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0 / 60.0);
        }
    }
    bool Until(const std::function<bool()>& done, int most = 1800) {
        for (int i = 0; i < most; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }
    /// The button of that name, when a finger could press it now.
    Platform::Button* Usable(const char* name) const {
        Platform::GameObject* found = engine.activeScene()->Find(name, false);
        Platform::Button* button = found != nullptr ? found->GetComponent<Platform::Button>() : nullptr;
        return button != nullptr && Up(found) && button->IsInteractable() ? button : nullptr;
    }
    bool Press(const char* name) {
        Platform::Button* button = Usable(name);
        if (button != nullptr) {
            button->Press();
        }
        return button != nullptr;
    }
};

TEST(RewardAdController, AWatchedAdvertisementContinuesTheRunInTheGameScene) {
    AdGame g;
    ASSERT_TRUE(AdGame::Up(AdGame::Screens().homeCanvas));
    EXPECT_TRUE(AdsController::controller->initialized) << "the service started with the scene";
    ASSERT_TRUE(g.Press("StartButton"));
    g.Press("ControlsTutorial");
    g.game().continueScreenAfter = 0;
    // Every run is long enough for the advertisement's continue screen.
    g.game().adsAllowedMeterCount = -1;
    ASSERT_TRUE(g.Until([] { return AdGame::Up(AdGame::Screens().continueCanvas); })) << "the knock-out";
    g.Frames(2);

    ASSERT_NE(g.Usable("ContinueWithAdButton"), nullptr) << "WATCH AD offered once the service is up";
    TestSupport::EventCounter continues{NS_Events::UIEvents::OnClickContinueButton};
    const int gemsBefore = g.game().gemsSum;
    ASSERT_TRUE(g.Press("ContinueWithAdButton"));
    ASSERT_TRUE(g.services.ads->IsShowing());
    EXPECT_EQ(g.services.ads->shownUnit, "Rewarded_Android");
    g.Frames(2);
    EXPECT_TRUE(Platform::AudioListener::pause()) << "the game's sound waits for the advertisement";
    EXPECT_TRUE(g.game().isGameOver) << "nothing goes on behind it";

    g.services.ads->Finish(Platform::ShowCompletionState::COMPLETED);
    g.Frames(2);
    EXPECT_EQ(continues.calls, 1);
    EXPECT_FALSE(Platform::AudioListener::pause());
    EXPECT_FALSE(AdGame::Up(AdGame::Screens().continueCanvas));
    EXPECT_TRUE(AdGame::Up(AdGame::Screens().gameCanvas));
    ASSERT_TRUE(g.Until([&g] { return !g.game().isGameOver; }, 400)) << "the countdown, then play";
    EXPECT_EQ(static_cast<int>(g.game().gemsSum), gemsBefore) << "the advertisement paid, not the gems";
    EXPECT_EQ(RewardAdController::controller->currentReward, NS_Core::RewardType::None);
    EXPECT_EQ(continues.calls, 1);
}

} // namespace
