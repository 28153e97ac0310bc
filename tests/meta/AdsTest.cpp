/*
 * Drives the start-up, rewarded and interstitial advertisement controllers against a scripted
 * service whose answers the tests choose. The fixture gives all three the same service, builds the
 * screens they switch between and runs one frame so that they start. Starting the service leads to
 * loading both units; a show then ends in a state that pays, refuses or loads again. The rewarded
 * controller picks up an end on a later frame, so tests run frames between finishing a show and
 * checking its result. Event counters tell whether a continue, a quit or a skin reward was raised.
 */
#include "core/CanvasController.h"
#include "core/ContinueButton.h"
#include "core/GameController.h"
#include "core/TimeController.h"
#include "core/UIEvents.h"
#include "platform/audio/AudioListener.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/services/headless/ScriptedAdvertisements.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "services/AdsController.h"
#include "services/InterstitialAdController.h"
#include "services/RewardAdController.h"
#include "support/EventCounter.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

using namespace QuorvexAstronaut;
using NS_Core::RewardType;
using NS_Core::NS_Singleton::AdsController;
using NS_Core::NS_Singleton::CanvasController;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::InterstitialAdController;
using NS_Core::NS_Singleton::RewardAdController;
using NS_Core::NS_Singleton::TimeController;
using NS_Events::UIEvents;
using Platform::ScriptedAdvertisements;
using Platform::ShowCompletionState;
using TestSupport::EventCounter;

/// The three advertisement controllers on a service of the test's, with the run and its screens
/// around them; the service starts as `start` says.
struct AdsWorld : TestSupport::TestWorld {
    ScriptedAdvertisements service;
    GameController& game = Create("game").AddComponent<GameController>();
    CanvasController& canvases = Create("canvases").AddComponent<CanvasController>();
    AdsController& ads = Create("ads").AddComponent<AdsController>();
    RewardAdController& rewarded = Create("rewarded").AddComponent<RewardAdController>();
    InterstitialAdController& interstitial = Create("interstitial").AddComponent<InterstitialAdController>();
    // Refers to the canvas controller's own set, so filling it in below gives the controller its
    // screens.
    NS_Core::CanvasObjects& c = canvases.canvasObjects;
    EventCounter continues{UIEvents::OnClickContinueButton};
    EventCounter quits{UIEvents::OnClickQuitGame};

    explicit AdsWorld(ScriptedAdvertisements::Start start = ScriptedAdvertisements::Start::Complete) {
        // The start answer and the service pointers have to be in place before the first frame,
        // because that is when the controllers start and ask for them.
        service.start = start;
        ads.service = &service;
        rewarded.service = &service;
        interstitial.service = &service;
        Platform::GameObject& run = Create("gameCanvas");
        c.gameCanvas = &run;
        c.gameCanvasStats = &Create("stats", &run);
        c.itemButtons = &Create("items", &run);
        c.pauseButton = &Create("pause", &run);
        c.homeCanvas = &Create("home");
        c.gameOverCanvas = &Create("gameOver");
        c.continueCanvas = &Create("continue");
        c.continueCanvasNoAds = &Create("continueNoAds");
        c.mainMenuCanvas = &Create("mainMenu");
        // The home canvas is left out and stays active, so the world begins on the home screen
        // with the others hidden.
        for (Platform::GameObject* off :
             {c.gameCanvas, c.gameOverCanvas, c.continueCanvas, c.continueCanvasNoAds, c.mainMenuCanvas}) {
            off->SetActive(false);
        }
        // The threshold lies between the distances the tests use: 120 metres is far enough for an
        // advertisement, 20 is not.
        game.adsAllowedMeterCount = 50;
        game.metersCountFactor = 1e6f;
        // The first frame starts the service (the controllers' Start).
        Frames(1);
    }
    // These values are shared by the whole process, so a time scale changed by a continue would
    // otherwise carry over into the next test.
    ~AdsWorld() {
        Platform::Time::SetTimeScale(1);
        Platform::Time::SetFixedDeltaTime(0.02f);
        TimeController::continueAdTimeScale = 1;
    }

    /// A knock-out far into a run, on the continue screen with its advertisement.
    void KnockedOut() {
        UIEvents::RaiseOnClickStartButton();
        // The distance goes in after the start event, so that nothing done at the start of a run
        // can overwrite it. At 120 against the limit of 50, the continue screen with the
        // advertisement is chosen.
        game.metersPassedAdCheckBackUp = 120;
        game.hasStarted = true;
        game.isGameOver = true;
        // Set to true on purpose: a refused advertisement has to clear it, and the tests look for
        // that change.
        game.isInvulnerable = true;
        canvases.GoFromGameScreenToContinueScreen();
        Frames(1);
    }
    // Counts exact matches of the unit id in the service's record, so a unit never shown gives 0.
    int Shown(const std::string& unit) const {
        return static_cast<int>(std::count(service.unitsShown.begin(), service.unitsShown.end(), unit));
    }
    int Loads(const std::string& unit) const {
        return static_cast<int>(std::count(service.loads.begin(), service.loads.end(), unit));
    }
};

TEST(RewardAdController, AContinuePaysOnlyWhenOurAdvertisementIsWatchedToTheEnd) {
    struct Case {
        const char* why;
        std::function<void(ScriptedAdvertisements&)> end;
        bool paid;
    };
    const Case cases[] = {
        {"watched to the end", [](ScriptedAdvertisements& s) { s.Finish(ShowCompletionState::COMPLETED); },
         true},
        {"closed early", [](ScriptedAdvertisements& s) { s.Finish(ShowCompletionState::SKIPPED); }, false},
        {"an unknown end", [](ScriptedAdvertisements& s) { s.Finish(ShowCompletionState::UNKNOWN); }, false},
        {"failed to play", [](ScriptedAdvertisements& s) { s.Fail(); }, false},
        {"another unit's end",
         [](ScriptedAdvertisements& s) {
             // Changes the id the service reports before ending the show, so a full watch arrives
             // under the interstitial's name. It must count as unpaid, although the state is
             // COMPLETED.
             s.shownUnit = "Interstitial_Android";
             s.Finish(ShowCompletionState::COMPLETED);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AdsWorld w;
        w.KnockedOut();
        // The start-up has already loaded this unit, so the later check compares against this
        // count and not against zero.
        const int loadsBefore = w.Loads("Rewarded_Android");
        // The pending reward decides what the end of the show pays, so it is set before the show
        // begins.
        w.rewarded.currentReward = RewardType::ContinueGameReward;
        w.rewarded.ShowAd();
        w.Frames(2);
        ASSERT_TRUE(w.service.IsShowing());
        EXPECT_TRUE(w.rewarded.continueAdStarted);
        EXPECT_TRUE(Platform::AudioListener::pause()) << "sound and music wait while it plays";

        c.end(w.service);
        EXPECT_EQ(w.continues.calls, 0) << "handled after the frame, not inside the service's call";
        // The end was only noted during the service's call; these frames let the controller act on
        // it.
        w.Frames(3);
        EXPECT_FALSE(Platform::AudioListener::pause());
        EXPECT_EQ(w.continues.calls, c.paid ? 1 : 0);
        // Cleared whether it paid or not, so that no later advertisement can pay this reward.
        EXPECT_EQ(w.rewarded.currentReward, RewardType::None);
        EXPECT_EQ(w.Loads("Rewarded_Android"), loadsBefore + 1) << "the next one is loaded";
        EXPECT_EQ(w.c.gameOverCanvas->activeSelf(), !c.paid);
        EXPECT_FALSE(w.c.continueCanvas->activeSelf());
        EXPECT_EQ(w.c.gameCanvas->activeSelf(), c.paid);
        // A refusal has to undo what the knock-out and the show set up. After a paid continue
        // these values are not checked here.
        if (!c.paid) {
            EXPECT_FALSE(w.rewarded.continueAdStarted);
            EXPECT_FALSE(w.game.isInvulnerable);
            EXPECT_EQ(TimeController::continueAdTimeScale, 1);
        }
        // A second answer for the same advertisement pays nothing more.
        w.service.Finish(ShowCompletionState::COMPLETED);
        w.Frames(3);
        EXPECT_EQ(w.continues.calls, c.paid ? 1 : 0);
    }
}

TEST(RewardAdController, APromotionalSkinAdvertisementClosedEarlyKeepsTheSkinLocked) {
    struct Case {
        ShowCompletionState end;
        int rewards;
        int refusals;
    };
    for (const Case c :
         {Case{ShowCompletionState::COMPLETED, 1, 0}, Case{ShowCompletionState::SKIPPED, 0, 1}}) {
        // Names the state in a failure message, as these cases carry no text of their own.
        SCOPED_TRACE(RewardAdController::StateName(c.end));
        AdsWorld w;
        // Each end raises exactly one of the two events: COMPLETED gives 1 reward and 0 refusals,
        // SKIPPED the reverse.
        EventCounter rewards{NS_Events::GameEvents::OnPromoSkinReward};
        EventCounter refusals{NS_Events::GameEvents::OnPromoSkinNotReward};
        w.rewarded.currentReward = RewardType::PromoSkin;
        w.rewarded.ShowAd();
        w.service.Finish(c.end);
        w.Frames(3);
        EXPECT_EQ(rewards.calls, c.rewards);
        EXPECT_EQ(refusals.calls, c.refusals);
        EXPECT_EQ(w.rewarded.currentReward, RewardType::None);
        // A skin that was not earned must not end a run, so the quit event stays silent in both
        // cases.
        EXPECT_EQ(w.quits.calls, 0);
    }
}

TEST(AdsController, NothingIsOfferedBeforeTheServiceHasStarted) {
    // The service is asked to start but stays silent, which holds the controllers in the state
    // between request and answer.
    AdsWorld w(ScriptedAdvertisements::Start::NeverAnswer);
    EXPECT_EQ(w.service.initializations, 1) << "started before the first frame";
    EXPECT_FALSE(w.ads.initialized);
    EXPECT_TRUE(w.service.loads.empty()) << "no unit loads before the start-up";

    // The continue screen's advertisement button stays shut, and a press ends the run.
    w.KnockedOut();
    // Placed under the continue canvas, which the knock-out has just shown, so the panel is active
    // in the hierarchy.
    Platform::GameObject& panel = w.Create("panel", w.c.continueCanvas);
    Platform::Button& adButton = w.Create("ad", &panel).AddComponent<Platform::Button>();
    auto& offer = panel.AddComponent<NS_Core::NS_Buttons::ContinueButton>();
    offer.buttons = {&adButton};
    // The button list was filled after the component was added; switching the panel off and on
    // enables it again with the list in place.
    panel.SetActive(false);
    panel.SetActive(true);
    EXPECT_FALSE(adButton.IsInteractable());
    // Called directly, past the shut button, to show that the handler itself turns to quitting and
    // shows nothing.
    offer.OnClickContinueButton(false);
    EXPECT_EQ(w.quits.calls, 1);
    EXPECT_EQ(w.service.shown, 0);

    // The late answer sets off the loads within this call, the rewarded unit first; no frame is
    // run before the checks.
    w.service.AnswerStart(true);
    EXPECT_TRUE(w.ads.initialized);
    EXPECT_EQ(w.service.loads, (std::vector<std::string>{"Rewarded_Android", "Interstitial_Android"}));
    EXPECT_EQ(w.service.startedWith, w.ads.androidGameId);
    EXPECT_TRUE(w.ads.canShowRewarded);
    EXPECT_TRUE(w.ads.canShowInterstital) << "the interstitial's mixed-case id is its own";
}

TEST(AdsController, AFailedStartUpOffersNothingUntilItIsStartedAgain) {
    AdsWorld w(ScriptedAdvertisements::Start::Fail);
    EXPECT_FALSE(w.ads.initialized);
    // Only the script changes here; the controller does not try again until it is told to, which
    // makes the second initialisation.
    w.service.start = ScriptedAdvertisements::Start::Complete;
    w.ads.InitializeAds();
    EXPECT_TRUE(w.ads.initialized);
    EXPECT_EQ(w.service.initializations, 2);
}

TEST(RewardAdController, AFailedLoadIsTriedFourTimesInARowAtMost) {
    struct Case {
        int failures;
        int loads;
        bool ready;
    };
    // Three failures are followed by a fourth load that succeeds: 4 loads, ready. With four
    // failures the fourth load fails too and the tries stop; nine failures give the same 4 loads.
    for (const Case c : {Case{0, 1, true}, Case{3, 4, true}, Case{4, 4, false}, Case{9, 4, false}}) {
        SCOPED_TRACE(c.failures);
        // A service that never answers keeps the start-up from loading the unit, so every counted
        // load comes from the call below.
        AdsWorld w(ScriptedAdvertisements::Start::NeverAnswer);
        w.service.loadFailures = c.failures;
        w.rewarded.LoadAd();
        EXPECT_EQ(w.Loads("Rewarded_Android"), c.loads);
        EXPECT_EQ(w.ads.canShowRewarded, c.ready);
        // Back at 0 after success and after giving up, so a later request gets its full four
        // tries.
        EXPECT_EQ(w.rewarded.adLoadFailCounter, 0);
    }
}

TEST(InterstitialAdController, ARestartShowsOneByTheFrequencyRule) {
    struct Case {
        const char* why;
        bool always;
        float metersLastRun;
        float chance;
        int least;
        int most;
    };
    constexpr int kRestarts = 1000;
    // The chance works as a bar to clear: 0.7 lets about 300 of 1000 restarts through, and 0 lets
    // through all. A last run of 20 metres blocks the show, while `alwaysShowAd` overrides both
    // the distance and the chance.
    const Case cases[] = {
        {"three in ten", false, 120, 0.7f, 250, 350},
        {"every time at chance 0", false, 120, 0, kRestarts, kRestarts},
        {"a short last run: none", false, 20, 0, 0, 0},
        {"always, short run and all", true, 20, 0.7f, kRestarts, kRestarts},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        AdsWorld w;
        // Each show ends by itself, so a thousand restarts need no call to `Finish`.
        w.service.endAtOnce = ShowCompletionState::COMPLETED;
        w.interstitial.alwaysShowAd = c.always;
        w.interstitial.adShowChance = c.chance;
        // A fixed seed, set after the world is built, makes the number shown the same on each run.
        Platform::Random::InitState(2024);
        int rewardsDropped = 0;
        for (int i = 0; i < kRestarts; ++i) {
            // The restart's quit keeps the distance of the run it ends.
            w.game.metersPassed = c.metersLastRun;
            // Put back before every restart, so that each shown interstitial has a reward to drop.
            w.rewarded.currentReward = RewardType::GiftButtonReward;
            UIEvents::RaiseOnClickRestartButton();
            // Looked at before the frame runs: the reward has to be gone by the time the restart
            // event returns.
            rewardsDropped += w.rewarded.currentReward == RewardType::None ? 1 : 0;
            w.Frames(1);
        }
        const int shown = w.Shown("Interstitial_Android");
        EXPECT_GE(shown, c.least);
        EXPECT_LE(shown, c.most);
        // The 1 is the load at start-up; with 1000 shows the total is 1001.
        EXPECT_EQ(w.Loads("Interstitial_Android"), 1 + shown) << "loaded again after every show";
        EXPECT_EQ(rewardsDropped, shown) << "a shown interstitial leaves no reward pending";
        EXPECT_FALSE(Platform::AudioListener::pause());
    }
}

} // namespace
