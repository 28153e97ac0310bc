/*
 * Plays the whole game from a new player's first start through touches and keys, and checks which
 * screens are up and whether time is frozen. The Session fixture loads the scene over an empty
 * data folder, and its helpers build on each other: Find picks a button that can be pressed, Tap
 * touches it, Until waits for a screen, and the longer steps chain these. The order matters, since
 * a run starts only after the offline choice, the back story and the controls card. Time scale and
 * data folder are shared by the process, so the fixture puts them back.
 */
#include "backend/LoadingScreen.h"
#include "core/CanvasController.h"
#include "core/GameController.h"
#include "core/UiGraphicAssets.h"
#include "platform/input/InputService.h"
#include "platform/input/Key.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "services/AdsController.h"
#include "spawning/TutorialController.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::NS_Singleton::CanvasController;
using NS_Core::NS_Singleton::GameController;

namespace {

// Press and release must name the same finger, or the touch would never end.
constexpr int kFinger = 7;

/// The whole game scene of a new player, played only through touches on its screens.
struct Session {
    // Declared before the engine and so destroyed after it: the folder outlasts everything in the
    // scene that may use it.
    PlatformTest::TempFolder data;
    Platform::Engine engine;

    Session() {
        // Comes before the scene loads, so the game finds an empty folder and treats the player as
        // new.
        Platform::DataFolder::Set(data.Path());
        // Drawn, as on a screen: the screens lay themselves out when they draw.
        Platform::RenderWorld::Of(engine).SetBackend(std::make_unique<Platform::NullRenderBackend>());
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        engine.RegisterScene(1, "Game", [] { return Scene::GameSceneSteps(); });
        engine.LoadScene(1);
    }
    ~Session() {
        // A test may stop while the game is frozen at time scale 0, and the next test would then
        // start frozen.
        Platform::Time::SetTimeScale(1);
        Platform::Time::SetFixedDeltaTime(0.02f);
        Platform::DataFolder::Reset();
    }

    GameController& game() const { return *GameController::controller; }
    NS_Core::CanvasObjects& screens() const { return CanvasController::controller->canvasObjects; }
    // A null screen counts as not up. A screen that is switched on below a hidden parent does not
    // count as up either.
    static bool Up(const Platform::GameObject* screen) {
        return screen != nullptr && screen->activeInHierarchy();
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0 / 60.0);
        }
    }
    /// Runs frames until `done` holds; false when it never does within `most` frames.
    bool Until(const std::function<bool()>& done, int most) {
        // The condition is tested before each frame and once more after the last, so one that
        // already holds costs no frame. At 60 frames a second, a limit of 600 is ten seconds.
        for (int i = 0; i < most; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }

    /// The button of that name that a finger could press now.
    Platform::Button* Find(const std::string& name) const {
        std::vector<Platform::Button*> buttons;
        engine.activeScene()->FindObjectsOfType(buttons);
        for (Platform::Button* button : buttons) {
            // A name alone is not enough: a button on a hidden screen or one that is disabled is
            // passed over, as a player could not press it.
            if (button->gameObject().name() == name && button->gameObject().activeInHierarchy() &&
                button->IsInteractable()) {
                return button;
            }
        }
        return nullptr;
    }
    /// A finger down on the middle of the button and up again, a frame each.
    void Tap(const std::string& name) {
        Platform::Button* button = Find(name);
        // A failure here leaves only Tap; the calling test goes on and fails at its next check.
        ASSERT_NE(button, nullptr) << name << " cannot be pressed now";
        auto* rect = button->gameObject().GetComponent<Platform::RectTransform>();
        Platform::Vector2 corners[4];
        rect->GetWorldCorners(corners);
        // Corners are in canvas units and touches in screen pixels. Corners (100, 40) and (300,
        // 120) have their middle at (200, 80), which at scale 2 is a touch at (400, 160).
        const Platform::Vector2 centre = (corners[0] + corners[2]) * 0.5f * rect->canvas()->scaleFactor();
        auto& input = engine.Service<Platform::InputService>();
        input.PressTouch(kFinger, centre);
        // The frame between press and release lets the game see the finger down; the one after the
        // release lets it handle the tap before the caller checks the result.
        Frames(1);
        input.ReleaseTouch(kFinger);
        Frames(1);
    }

    /// A key pressed for a frame and let go the next.
    void Key(Platform::Key key) {
        auto& input = engine.Service<Platform::InputService>();
        input.PressKey(key);
        Frames(1);
        input.ReleaseKey(key);
        Frames(1);
    }

    int FullHearts(const Platform::GameObject* continueScreen) const {
        std::vector<Platform::Image*> images;
        continueScreen->GetComponentsInChildren(images);
        int full = 0;
        for (const Platform::Image* image : images) {
            // Adds 1 for each heart that shows the full sprite, compared by pointer. An empty
            // heart has the same name but another sprite.
            full += image->gameObject().name() == "Heart" &&
                    image->sprite == NS_Core::UiGraphicAssets::Controller()->HeartFull();
        }
        return full;
    }

    /// The splash over the loading screen is still there.
    bool SplashUp() const {
        std::vector<NS_Core::NS_LoadingCanvasConfig::LoadingScreen*> loading;
        engine.activeScene()->FindObjectsOfType(loading);
        // No loading screen, or one without a splash, counts as the splash being gone.
        return !loading.empty() && loading.front()->splashBg != nullptr &&
               loading.front()->splashBg->gameObject().activeInHierarchy();
    }

    /// The back story of a new player, once the splash over it is gone and the player has chosen
    /// to play offline (nothing signs in here), skipped.
    void SkipBackStory() {
        // The offline button can be active while the splash still covers it, so both conditions
        // are needed.
        ASSERT_TRUE(Until([this] { return Find("ContinueOfflineButton") != nullptr && !SplashUp(); }, 600))
            << "the offline choice of a start without a sign-in";
        Tap("ContinueOfflineButton");
        ASSERT_TRUE(
            Until([this] { return Find("BackStorySkip") != nullptr && !Up(screens().loadingCanvas); }, 600))
            << "a new player's back story";
        Tap("BackStorySkip");
        EXPECT_FALSE(Up(screens().backStoryCanvas));
    }

    /// From the first start to a run in play: the back story skipped, the controls card read.
    void StartFirstRun() {
        SkipBackStory();
        ASSERT_TRUE(Until([this] { return Up(screens().homeCanvas); }, 600));
        Tap("StartButton");
        // Tap has already run its two frames, so the card must have frozen the game by now.
        EXPECT_EQ(Platform::Time::timeScale(), 0) << "the controls card freezes the game";
        EXPECT_FALSE(game().hasStarted);
        Tap("ControlsTutorial");
        EXPECT_EQ(Platform::Time::timeScale(), 1);
        EXPECT_TRUE(Up(screens().gameCanvas));
        EXPECT_FALSE(Up(screens().homeCanvas));
        EXPECT_FALSE(NS_Core::NS_Singleton::TutorialController::controller->tutorialChecksInfo
                         .isControlsOverlayTutorialOn);
        // A player with gems, whose knock-outs all offer a continue.
        game().continueScreenAfter = 0;
        // Enough for a continue, which costs 10 here: the keyboard test expects 40 to be left.
        game().gemsSum = 50;
    }

    /// Lets the astronaut fall out of the field; true once the continue screen is up.
    bool KnockedOutToContinue() {
        // Nothing steers the astronaut. The limit of 1800 frames is thirty seconds, and either
        // form of the continue screen ends the wait.
        return Until([this] { return Up(screens().continueCanvasNoAds) || Up(screens().continueCanvas); },
                     1800);
    }
    Platform::GameObject* ContinueScreen() const {
        // With neither screen up this gives the one without ads, so asking whether the result is
        // up answers for both.
        return Up(screens().continueCanvas) ? screens().continueCanvas : screens().continueCanvasNoAds;
    }

    /// The continue paid with gems and its countdown, 3, 2, 1, in real time on a frozen game.
    void ContinueWithGems() {
        // The price is read from the game, so a changed price does not break this check.
        const int price = NS_Core::NS_Singleton::AdsController::controller->continueGemPrice;
        const int before = game().gemsSum;
        Tap("ContinueWithGemsButton");
        EXPECT_EQ(static_cast<int>(game().gemsSum), before - price);
        std::vector<std::string> shown;
        int frozenFrames = 0;
        // Stops as soon as play resumes, or after four seconds if it never does.
        for (int i = 0; i < 240 && game().isGameOver; ++i) {
            Frames(1);
            frozenFrames += Platform::Time::timeScale() == 0 ? 1 : 0;
            std::vector<Platform::Text*> texts;
            screens().gameCanvas->GetComponentsInChildren(texts);
            for (const Platform::Text* text : texts) {
                const std::string& value = text->text();
                // The countdown is recognised by its very large letters. A value is noted only
                // when it differs from the last, so a "3" that stays for many frames is recorded
                // once.
                if (text->fontSize >= 200 && (shown.empty() || shown.back() != value)) {
                    shown.push_back(value);
                }
            }
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
        EXPECT_FALSE(game().isGameOver) << "play goes on";
        // Three seconds are 180 frames; asking for more than 170 leaves room for those at either
        // end.
        EXPECT_GT(frozenFrames, 170) << "about three seconds frozen";
        EXPECT_EQ(Platform::Time::timeScale(), 1);
        EXPECT_TRUE(Up(screens().pauseButton));
    }

    void GiveUpToGameOver() {
        Tap("GiveUpButton");
        EXPECT_TRUE(Up(screens().gameOverCanvas));
        EXPECT_FALSE(Up(ContinueScreen()));
        EXPECT_TRUE(game().isGameOver) << "still knocked out until the player leaves";
    }
};

} // namespace

// The hearts tell the runs apart: 3 at the first knock-out, 2 at the second after a paid continue,
// and 3 again once the run is restarted.
TEST(Session, ANewPlayerPlaysContinuesGivesUpRestartsAndQuitsByTouch) {
    Session s;
    s.StartFirstRun();
    ASSERT_TRUE(s.KnockedOutToContinue());
    EXPECT_EQ(s.FullHearts(s.ContinueScreen()), 3);
    s.ContinueWithGems();

    ASSERT_TRUE(s.KnockedOutToContinue()) << "the second knock-out";
    EXPECT_EQ(s.FullHearts(s.ContinueScreen()), 2);
    s.GiveUpToGameOver();

    s.Tap("RestartButton");
    s.Frames(2);
    EXPECT_TRUE(s.game().hasStarted || s.Up(s.screens().gameCanvas)) << "a new run a frame after the quit";
    EXPECT_FALSE(s.Up(s.screens().gameOverCanvas));
    EXPECT_FALSE(s.Up(s.screens().homeCanvas));
    ASSERT_TRUE(s.KnockedOutToContinue());
    EXPECT_EQ(s.FullHearts(s.ContinueScreen()), 3) << "a new run, all hearts again";
    s.GiveUpToGameOver();
    s.Tap("QuitButton");
    EXPECT_TRUE(s.Up(s.screens().homeCanvas));
    EXPECT_FALSE(s.Up(s.screens().gameCanvas));
    EXPECT_FALSE(s.Up(s.screens().gameOverCanvas));
    EXPECT_EQ(Platform::Time::timeScale(), 1);
    EXPECT_FALSE(s.game().isGameOver);

    s.Tap("StartButton");
    // The same tap froze the game in StartFirstRun; now the run must start at once.
    EXPECT_EQ(Platform::Time::timeScale(), 1) << "the controls card comes only once";
    EXPECT_TRUE(s.Up(s.screens().gameCanvas));
}

TEST(Session, APauseAndResumeInTheMiddleOfARun) {
    Session s;
    s.StartFirstRun();
    s.Frames(30);
    s.Tap("PauseButton");
    EXPECT_EQ(Platform::Time::timeScale(), 0);
    EXPECT_TRUE(s.game().isGamePaused);
    // Two seconds of frames, in which the pause must not end by itself.
    s.Frames(120);
    EXPECT_TRUE(s.game().isGamePaused) << "nothing moves on while paused";
    s.Tap("ResumeButton");
    EXPECT_EQ(Platform::Time::timeScale(), 0) << "the safe countdown first";
    // Frames still run at time scale 0, so the countdown has to finish although game time stands
    // still. It gets four seconds.
    ASSERT_TRUE(s.Until([&s] { return !s.game().isGamePaused; }, 240));
    EXPECT_EQ(Platform::Time::timeScale(), 1);

    // The rest of the run is played through to show that a pause does not disturb the continue,
    // the game over or the way home.
    ASSERT_TRUE(s.KnockedOutToContinue());
    s.ContinueWithGems();
    ASSERT_TRUE(s.KnockedOutToContinue());
    s.GiveUpToGameOver();
    s.Tap("QuitButton");
    EXPECT_TRUE(s.Up(s.screens().homeCanvas));
}

TEST(Session, TheArrowKeysAndReturnAloneStartARunAndPayForAContinue) {
    Session s;
    s.SkipBackStory();
    ASSERT_TRUE(s.Until([&s] { return Session::Up(s.screens().homeCanvas); }, 600));
    s.Key(Platform::Key::Down); // selects the first button of the screen on top (the menu's)
    s.Key(Platform::Key::Down); // the daily rewards below it
    s.Key(Platform::Key::Down); // on to the leaderboards short cut below that
    s.Key(Platform::Key::Left); // and the start button beside that
    s.Key(Platform::Key::Return);
    // The keys that follow are meant for this card, so the test stops if the arrows ended on
    // another button.
    ASSERT_TRUE(Session::Up(NS_Core::NS_Singleton::TutorialController::controller->controlsTutorialScreen))
        << "the controls card came up";
    // A new screen starts with nothing selected: Down picks its first button and Return presses
    // it.
    s.Key(Platform::Key::Down);
    s.Key(Platform::Key::Return);
    EXPECT_TRUE(Session::Up(s.screens().gameCanvas));
    EXPECT_EQ(Platform::Time::timeScale(), 1);
    s.game().continueScreenAfter = 0;
    s.game().gemsSum = 50;
    ASSERT_TRUE(s.KnockedOutToContinue());
    s.Key(Platform::Key::Down);
    s.Key(Platform::Key::Return);
    // 50 gems less the price of 10.
    EXPECT_EQ(static_cast<int>(s.game().gemsSum), 40) << "the first button of the offer pays";
    EXPECT_TRUE(Session::Up(s.screens().gameCanvas));
}
