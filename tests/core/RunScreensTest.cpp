/*
 * Checks which screens show as a run starts, is knocked out, continued, given up or quit, and what
 * the continue offer does with gems, buttons and time. ScreensWorld builds the screens and reports
 * the visible ones as a string; ContinueWorld adds the offer on top of it. Tests raise events or
 * call the canvas controller directly, then let frames pass where slow motion or a timer is
 * involved. Time settings are static, so the world puts them back when it goes.
 */
#include "backend/SaveDataController.h"
#include "core/CanvasController.h"
#include "core/ContinueButton.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/LivesCounterContinue.h"
#include "core/StopWatch.h"
#include "core/TimeController.h"
#include "core/UIEvents.h"
#include "core/UiGraphicAssets.h"
#include "platform/render/Sprite.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/AdsController.h"
#include "support/EventCounter.h"
#include "support/SaveCounter.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::CanvasObjects;
using NS_Core::NS_Singleton::AdsController;
using NS_Core::NS_Singleton::CanvasController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TimeController;
using NS_Events::GameEvents;
using NS_Events::UIEvents;
using TestSupport::EventCounter;

namespace {

using SaveLog = TestSupport::SaveCounter;

/// Notes, as its object goes off, whether another object was on at that moment.
class OffWatch final : public Platform::Component {
public:
    // Runs while the switch-off is under way, which is the one moment that shows the order of two
    // changes made in the same call.
    void OnDisable() override { otherWasOn = other != nullptr && other->activeSelf(); }
    Platform::GameObject* other = nullptr;
    bool otherWasOn = false;
};

/// A run controller and every screen the canvas controller switches.
struct ScreensWorld : TestSupport::TestWorld {
    GameController& game = Create("game").AddComponent<GameController>();
    CanvasController& canvases = Create("canvases").AddComponent<CanvasController>();
    SaveLog& save = Create("save").AddComponent<SaveLog>();
    CanvasObjects& c = canvases.canvasObjects;

    ScreensWorld() {
        Platform::GameObject& run = Create("gameCanvas");
        c.gameCanvas = &run;
        // The stats, items and pause button are children of the run screen. They vanish with it
        // whatever their own switch says, and need their own switch to go off while it stays.
        c.gameCanvasStats = &Create("stats", &run);
        c.itemButtons = &Create("items", &run);
        c.pauseButton = &Create("pause", &run);
        c.homeCanvas = &Create("home");
        c.gameOverCanvas = &Create("gameOver");
        c.continueCanvas = &Create("continue");
        c.continueCanvasNoAds = &Create("continueNoAds");
        c.mainMenuCanvas = &Create("mainMenu");
        // Leaves only the home screen on. The run screen's children keep their own switches on and
        // so appear as soon as it does.
        for (Platform::GameObject* off :
             {c.gameCanvas, c.gameOverCanvas, c.continueCanvas, c.continueCanvasNoAds, c.mainMenuCanvas}) {
            off->SetActive(false);
        }
        // The distance that decides between the two continue screens: 10 metres lead to the one
        // without an advertisement, 60 to the one with it.
        game.adsAllowedMeterCount = 50;
        game.metersCountFactor = 1e6f; // no distance: the price stays as set
        Frames(1);
    }
    ~ScreensWorld() {
        Platform::Time::SetTimeScale(1);
        // Slow motion leaves the finer physics step in place, so it has to be undone here for the
        // next test.
        Platform::Time::SetFixedDeltaTime(0.02f);
        TimeController::continueAdTimeScale = 1;
    }

    /// The screens on now, by name.
    std::string Shown() const {
        // Names follow the fixed order of the list below, not the order of switching, so expected
        // strings can be written out in full.
        std::string shown;
        for (Platform::GameObject* object :
             {c.homeCanvas, c.gameCanvas, c.gameCanvasStats, c.itemButtons, c.pauseButton, c.continueCanvas,
              c.continueCanvasNoAds, c.gameOverCanvas, c.mainMenuCanvas}) {
            if (object->activeInHierarchy()) {
                shown += (shown.empty() ? "" : " ") + object->name();
            }
        }
        return shown;
    }
};

} // namespace

// One world goes through all the changes in turn, so each step also proves that the one before
// left nothing on. The run's distance is written directly because no run is really played.
TEST(CanvasController, EachChangeOfARunLeavesItsScreensShowing) {
    ScreensWorld w;
    UIEvents::RaiseOnClickStartButton();
    EXPECT_EQ(w.Shown(), "gameCanvas stats items pause");
    w.game.metersPassedAdCheckBackUp = 10;
    w.canvases.GoFromGameScreenToContinueScreen();
    EXPECT_EQ(w.Shown(), "gameCanvas continueNoAds") << "a short run: no advertisement offered";
    UIEvents::RaiseOnClickContinueButton();
    EXPECT_EQ(w.Shown(), "gameCanvas stats items") << "the pause button waits for the countdown's end";
    w.game.metersPassedAdCheckBackUp = 60;
    w.canvases.GoFromGameScreenToContinueScreen();
    EXPECT_EQ(w.Shown(), "gameCanvas continue") << "far enough for the advertisement";
    w.canvases.GoFromContinueScreenToGameOverScreen();
    EXPECT_EQ(w.Shown(), "gameOver");
    UIEvents::RaiseOnClickQuitGame();
    EXPECT_EQ(w.Shown(), "home");
    UIEvents::RaiseOnClickStartButton();
    w.canvases.GoFromGameScreenToGameOverScreen();
    EXPECT_EQ(w.Shown(), "gameOver");
    // Opened by hand over the game over screen, so the quit has two screens to close.
    w.c.mainMenuCanvas->SetActive(true);
    UIEvents::RaiseOnClickQuitGame();
    EXPECT_EQ(w.Shown(), "home") << "the quit closes the menu too";
}

TEST(CanvasController, StartingARunTakesTheHomeScreenAwayOnlyOnceTheRunScreenIsUp) {
    ScreensWorld w;
    auto& watch = w.c.homeCanvas->AddComponent<OffWatch>();
    watch.other = w.c.gameCanvas;
    UIEvents::RaiseOnClickStartButton();
    EXPECT_TRUE(watch.otherWasOn);
}

// A knock-out only raises an event; the screen comes when the slow motion ends. A quit before that
// must cancel the pending screen as well as the save that goes with a game over, and set time
// running again.
TEST(CanvasController, TheKnockOutsSlowMotionEndsOnTheirScreensAndAQuitDuringItOnNone) {
    struct Case {
        const char* what;
        std::function<void()> knockOut;
        bool quitDuring;
        const char* shown;
        bool saved;
    };
    const Case cases[] = {
        {"continue", [] { GameEvents::RaiseOnContinue(); }, false, "gameCanvas continueNoAds", false},
        {"game over", [] { GameEvents::RaiseOnGameOver(); }, false, "gameOver", true},
        {"quit during the game over's slow motion", [] { GameEvents::RaiseOnGameOver(); }, true, "home",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScreensWorld w;
        auto& time = w.Create("time").AddComponent<TimeController>();
        // 0.3 s is 18 frames in real time, so the quit after 5 frames falls inside it. Even
        // measured in time slowed to the curve's lowest value, 0.2, it would last 1.5 s or 90
        // frames, well within the 300 that follow.
        time.gameOverSlowTimeDuration = 0.3f;
        time.slowGameOverCurve = Platform::AnimationCurve::Linear(0, 0.5f, 1, 0.2f);
        w.Frames(1);
        UIEvents::RaiseOnClickStartButton();
        w.game.hasStarted = true;
        c.knockOut();
        w.Frames(5);
        if (c.quitDuring) {
            UIEvents::RaiseOnClickQuitGame();
        }
        w.Frames(300);
        EXPECT_EQ(w.Shown(), c.shown);
        EXPECT_EQ(w.save.saves > 0, c.saved);
        EXPECT_FLOAT_EQ(Platform::Time::fixedDeltaTime(), TimeController::kSlowPhysicsStep)
            << "the fine physics step stays after the first knock-out";
        // Both finished knock-outs leave the game frozen behind their screen; after a quit the
        // scale is back at 1.
        EXPECT_EQ(Platform::Time::timeScale(), c.quitDuring ? 1 : 0);
    }
}

namespace {

/// The continue screen's offer: the gem button, the advertisement button and the price.
struct ContinueWorld : ScreensWorld {
    AdsController& ads = Create("ads").AddComponent<AdsController>();
    // Sits under the continue screen without an advertisement, which is still off here. The fields
    // of the offer are therefore filled in before the constructor brings that screen on.
    Platform::GameObject& panel = Create("panel", c.continueCanvasNoAds);
    Platform::CanvasGroup& panelGroup = panel.AddComponent<Platform::CanvasGroup>();
    Platform::Button& adButton = Create("ad", &panel).AddComponent<Platform::Button>();
    Platform::GameObject& gemObject = Create("gems", &panel);
    Platform::Button& gemButton = gemObject.AddComponent<Platform::Button>();
    Platform::CanvasGroup& gemGroup = gemObject.AddComponent<Platform::CanvasGroup>();
    Platform::Text& price = Create("price", &gemObject).AddComponent<Platform::Text>();
    Platform::GameObject& shortOfGems = Create("short of gems");
    NS_Core::NS_Buttons::ContinueButton& offer = panel.AddComponent<NS_Core::NS_Buttons::ContinueButton>();
    EventCounter continues{UIEvents::OnClickContinueButton};
    EventCounter quits{UIEvents::OnClickQuitGame};

    ContinueWorld() {
        ads.continueGemPrice = 15;
        offer.buttons = {&adButton, &gemButton};
        offer.priceText = &price;
        offer.buttonCanvasGroup = &gemGroup;
        offer.objectToOpen = &shortOfGems;
        offer.continueCanvasGroup = &panelGroup;
        shortOfGems.SetActive(false);
        UIEvents::RaiseOnClickStartButton();
        // No distance has been set, so the run counts as short and the screen holding the panel is
        // the one that opens.
        canvases.GoFromGameScreenToContinueScreen();
        Frames(1);
    }
};

} // namespace

TEST(ContinueButton, ShowsThePriceAndNoAdvertisementWhileTheServiceIsDown) {
    ContinueWorld w;
    EXPECT_EQ(w.price.text(), "USE 15");
    EXPECT_TRUE(w.gemButton.interactable());
    EXPECT_FALSE(w.adButton.interactable()) << "the advertisement service is not initialised";
    // False asks to continue by advertisement, true by gems.
    w.offer.OnClickContinueButton(false);
    EXPECT_EQ(w.quits.calls, 1) << "without an advertisement the run ends";
    EXPECT_EQ(w.continues.calls, 0);
}

TEST(ContinueButton, PaysThePriceInGemsOrOpensWhereGemsComeFrom) {
    struct Case {
        int gems;
        bool continued;
        int gemsLeft;
    };
    // The price is 15. Exactly 15 is enough and leaves 0, 40 leaves 25, and 14 buys nothing and
    // stays whole.
    for (const Case& c : {Case{15, true, 0}, Case{40, true, 25}, Case{14, false, 14}, Case{0, false, 0}}) {
        SCOPED_TRACE(c.gems);
        ContinueWorld w;
        w.game.gemsSum = c.gems;
        // The test compares the change and not the total, so gems already waiting to be sent do
        // not matter.
        const int offlineBefore = w.game.offlineModeStorage.gemsToSend;
        w.offer.OnClickContinueButton(true);
        EXPECT_EQ(w.continues.calls, c.continued ? 1 : 0);
        EXPECT_EQ(static_cast<int>(w.game.gemsSum), c.gemsLeft);
        EXPECT_EQ(w.shortOfGems.activeSelf(), !c.continued);
        // A payment is saved once, at the moment it is made; a refused one writes nothing.
        EXPECT_EQ(w.save.saves, c.continued ? 1 : 0);
        if (c.continued) {
            EXPECT_EQ(w.game.offlineModeStorage.gemsToSend - offlineBefore, -15)
                << "the spend is kept to send";
            EXPECT_EQ(w.Shown(), "gameCanvas stats items") << "back to the run";
        } else {
            EXPECT_EQ(w.panelGroup.alpha, 0) << "the offer makes way";
            EXPECT_FALSE(w.panelGroup.interactable);
            EXPECT_TRUE(w.gemButton.interactable()) << "the player may come back and pay";
            w.offer.OnClickBackFromObjectToOpen();
            EXPECT_FALSE(w.shortOfGems.activeSelf());
            EXPECT_EQ(w.panelGroup.alpha, 1);
        }
    }
}

TEST(LivesCounterContinue, OneHeartFewerOnEachContinueScreenOfARun) {
    Platform::Sprite full;
    Platform::Sprite empty;
    for (int counter : {1, 2, 3}) {
        SCOPED_TRACE(counter);
        ScreensWorld w;
        auto& assets = w.Create("assets").AddComponent<NS_Core::UiGraphicAssets>();
        assets.heartFull = &full;
        assets.heartEmpty = &empty;
        Platform::GameObject& row = w.Create("hearts");
        // The row is off while it is wired and the counter is set. The hearts take their sprites
        // when it comes on, and no frame is run before they are read.
        row.SetActive(false);
        auto& hearts = row.AddComponent<NS_Core::LivesCounterContinue>();
        for (int i = 0; i < 3; ++i) {
            hearts.livesImages.push_back(&w.Create("heart", &row).AddComponent<Platform::Image>());
        }
        w.game.continueScreenCounter = counter;
        row.SetActive(true);
        int fullHearts = 0;
        for (std::size_t i = 0; i < hearts.livesImages.size(); ++i) {
            const bool isFull = hearts.livesImages[i]->sprite == &full;
            // Three hearts and a counter that starts at 1: screen 1 shows 3 full hearts, screen 2
            // shows 2 and screen 3 shows 1, filled from the front.
            EXPECT_EQ(isFull, static_cast<int>(i) < 4 - counter) << "full hearts come first";
            fullHearts += isFull ? 1 : 0;
        }
        EXPECT_EQ(fullHearts, 4 - counter);
    }
}

TEST(StopWatch, TheOfferEmptiesInRealTimeOnAFrozenGameThenItsButtonsGoInert) {
    ScreensWorld w;
    UIEvents::RaiseOnClickStartButton();
    w.canvases.GoFromGameScreenToContinueScreen();
    // The timer has to run on real time, as the game stands still behind the offer.
    Platform::Time::SetTimeScale(0);
    Platform::GameObject& bar = w.Create("bar", w.c.continueCanvasNoAds);
    bar.SetActive(false);
    auto& watch = bar.AddComponent<NS_Core::StopWatch>();
    auto& fill = w.Create("fill", &bar).AddComponent<Platform::Image>();
    auto& pay = w.Create("pay", &bar).AddComponent<Platform::Button>();
    // Switched off first, so that finding it on after the bar is shown proves the timer woke it.
    pay.SetInteractable(false);
    watch.fillImage = &fill;
    watch.buttons = {&pay};
    watch.duration = 2;
    bar.SetActive(true);
    w.Frames(1);
    EXPECT_TRUE(pay.interactable()) << "woken when shown";
    TimeController::continueAdTimeScale = 0;
    // Two seconds, the timer's whole duration; without the hold the bar would be empty by now.
    w.Frames(120);
    EXPECT_GT(fill.fillAmount, 0.95f) << "stands still while the gift's advertisement plays";
    TimeController::continueAdTimeScale = 1;
    w.Frames(60);
    EXPECT_NEAR(fill.fillAmount, 0.5f, 0.03f) << "half of two seconds gone";
    EXPECT_TRUE(pay.interactable());
    // Together with the frames before, this makes about 126 counted frames against the 120 the
    // offer lasts.
    w.Frames(65);
    EXPECT_LE(fill.fillAmount, 0);
    EXPECT_FALSE(pay.interactable()) << "the offer is over";
    EXPECT_EQ(w.Shown(), "gameCanvas continueNoAds") << "giving up is left";
}

// Giving up switches straight to the game over screen. The game over event is not raised, so
// whatever listens to it, such as the slow motion, does not start a second time, and the knock-out
// flag stays set.
TEST(GiveUpButton, LeadsToTheGameOverScreenWithTheKnockOutStillLatched) {
    ScreensWorld w;
    EventCounter gameOvers{GameEvents::OnGameOver};
    UIEvents::RaiseOnClickStartButton();
    w.game.isGameOver = true;
    w.canvases.GoFromGameScreenToContinueScreen();
    w.Create("give up").AddComponent<NS_Core::NS_Buttons::GiveUpButton>().OnClickGiveUpButton();
    EXPECT_EQ(w.Shown(), "gameOver");
    EXPECT_TRUE(w.game.isGameOver);
    EXPECT_EQ(gameOvers.calls, 0);
}
