/*
 * Runs the real game scene from loading to the home screen, on to a knock-out and through the
 * advertisement that can continue the run. The fixture sets up the services, data folder, render
 * backend and sprites before it loads the scene, because the scene starts using them as it comes
 * up. Tests then act as a player would, by pressing named buttons and running frames until a
 * screen appears. One test ends a scripted advertisement by hand, the other watches the desktop
 * card for a set time. Both compare the continue event, the sound and the visible screens
 * afterwards. The fixture's destructor puts the shared settings back for the next test.
 */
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
#include "platform/services/desktop/DesktopAdvertisements.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "scene/AdCards.h"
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
    // Declared first and so destroyed last: the folder object outlives the engine whose scene
    // keeps its data there.
    PlatformTest::TempFolder data;
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    Platform::Engine engine;
    // Taken while the members are initialised, before the constructor body loads the scene that
    // may change the switch.
    const bool vibrationWas = NS_Core::VibrationController::isVibrationOn;

    /// `desktopCards`: the desktop's advertisements, drawn by the scene's own cards.
    explicit AdGame(bool desktopCards = false) {
        if (desktopCards) {
            // Must come before the scene loads, since the scene's controller starts whichever
            // service is installed then. The scripted one in `services.ads` takes no part in such
            // a game.
            Platform::Advertisements::SetService(Platform::MakeDesktopAdvertisements());
        }
        Platform::DataFolder::Set(data.Path());
        Platform::RenderWorld::Of(engine).SetBackend(std::make_unique<Platform::NullRenderBackend>());
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        engine.RegisterScene(1, "Game", [] { return Scene::GameSceneSteps(); });
        engine.LoadScene(1);
        // Tries both buttons before each frame, since either may appear at some point during
        // loading; a press does nothing while its button is not usable. The result of the wait is
        // dropped, so a scene that never reaches home shows up in the tests' own assertions.
        Until([this] {
            Press("ContinueOfflineButton");
            Press("BackStorySkip");
            return Up(Screens().homeCanvas) && !Up(Screens().loadingCanvas);
        });
    }
    ~AdGame() {
        Platform::Advertisements::SetService(nullptr);
        // The scene's save file sets the switch every later test would vibrate through.
        NS_Core::VibrationController::isVibrationOn = vibrationWas;
        // Time settings are global and a run may leave them changed, so they go back to normal
        // speed and 50 fixed steps a second.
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
    // Tests the condition before each frame and once more after the last, so a condition that
    // already holds costs no frames. The default limit of 1800 frames is 30 seconds of game time
    // at 60 frames a second; false means the limit ran out.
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
    /// From home to the knock-out's continue screen with its advertisement button.
    void KnockedOut() {
        ASSERT_TRUE(Press("StartButton"));
        // The result is ignored because the run can go on whether or not the tutorial is there to
        // be pressed.
        Press("ControlsTutorial");
        game().continueScreenAfter = 0;
        // Every run is long enough for the advertisement's continue screen.
        game().adsAllowedMeterCount = -1;
        // No input is given during the wait: the run is left alone until it ends by itself.
        ASSERT_TRUE(Until([] { return Up(Screens().continueCanvas); })) << "the knock-out";
        Frames(2);
    }
    // Presses only what a player could press at this moment, and tells by its result whether it
    // did. Callers assert on it where the button has to be there and ignore it where it is
    // optional.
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
    // With no preset end the advertisement stays open until `Finish`, which leaves frames in which
    // to look at the game behind it.
    g.services.ads->endAtOnce.reset();
    ASSERT_TRUE(AdGame::Up(AdGame::Screens().homeCanvas));
    EXPECT_TRUE(AdsController::controller->initialized) << "the service started with the scene";
    g.KnockedOut();

    ASSERT_NE(g.Usable("ContinueWithAdButton"), nullptr) << "WATCH AD offered once the service is up";
    // Created after the knock-out, so it counts only continues raised from here on.
    TestSupport::EventCounter continues{NS_Events::UIEvents::OnClickContinueButton};
    const int gemsBefore = g.game().gemsSum;
    ASSERT_TRUE(g.Press("ContinueWithAdButton"));
    ASSERT_TRUE(g.services.ads->IsShowing());
    EXPECT_EQ(g.services.ads->shownUnit, "Rewarded_Android");
    // The pause is checked after frames have run, not straight after the press.
    g.Frames(2);
    EXPECT_TRUE(Platform::AudioListener::pause()) << "the game's sound waits for the advertisement";
    EXPECT_TRUE(g.game().isGameOver) << "nothing goes on behind it";

    g.services.ads->Finish(Platform::ShowCompletionState::COMPLETED);
    g.Frames(2);
    EXPECT_EQ(continues.calls, 1);
    EXPECT_FALSE(Platform::AudioListener::pause());
    EXPECT_FALSE(AdGame::Up(AdGame::Screens().continueCanvas));
    EXPECT_TRUE(AdGame::Up(AdGame::Screens().gameCanvas));
    // Continuing does not resume play at once: the game canvas is already up while `isGameOver`
    // still holds, and 400 frames, a little under 7 seconds, are allowed for it to clear.
    ASSERT_TRUE(g.Until([&g] { return !g.game().isGameOver; }, 400)) << "the countdown, then play";
    EXPECT_EQ(static_cast<int>(g.game().gemsSum), gemsBefore) << "the advertisement paid, not the gems";
    EXPECT_EQ(RewardAdController::controller->currentReward, NS_Core::RewardType::None);
    // Checked a second time after the countdown, to catch a continue raised again while the run
    // was coming back.
    EXPECT_EQ(continues.calls, 1);
}

TEST(RewardAdController, TheDesktopCardPaysTheContinueOnlyWhenWatchedToTheEnd) {
    struct Case {
        const char* why;
        float seconds;
        bool continued;
    };
    // At 60 frames a second the card is watched for 180 frames in the first case and 960 in the
    // second; only the second may raise the continue.
    for (const Case c : {Case{"closed early", 3, false}, Case{"watched to the end", 16, true}}) {
        SCOPED_TRACE(c.why);
        AdGame g(true);
        ASSERT_TRUE(AdsController::controller->initialized);
        g.KnockedOut();
        TestSupport::EventCounter continues{NS_Events::UIEvents::OnClickContinueButton};
        ASSERT_TRUE(g.Press("ContinueWithAdButton"));
        // Kept from before the close, because the same object is asked later whether it is hidden.
        Platform::GameObject* card = g.engine.activeScene()->Find("AdCardsCanvas", true);
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(AdGame::Up(card));
        g.Frames(static_cast<int>(c.seconds * 60));
        EXPECT_TRUE(Platform::AudioListener::pause());
        ASSERT_TRUE(g.Press("AdCloseButton"));
        g.Frames(3);
        EXPECT_FALSE(AdGame::Up(card));
        EXPECT_FALSE(Platform::AudioListener::pause());
        EXPECT_FALSE(g.engine.isApplicationPaused());
        EXPECT_EQ(continues.calls, c.continued ? 1 : 0);
        // The two outcomes exclude each other: a paid continue returns to the game canvas, an
        // early close leads to the game-over canvas, and neither leaves the continue screen up.
        EXPECT_EQ(AdGame::Up(AdGame::Screens().gameOverCanvas), !c.continued);
        EXPECT_EQ(AdGame::Up(AdGame::Screens().gameCanvas), c.continued);
        EXPECT_FALSE(AdGame::Up(AdGame::Screens().continueCanvas));
    }
}

} // namespace
