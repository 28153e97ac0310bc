/*
 * Follows a pause from its triggers (button, key, return to the app) to the countdown that sets
 * the game going again. PauseWorld shares one screen and one pause button between the pause,
 * resume and countdown components, and the tests read the outcome from the game flags, the time
 * scale and the event counters. The countdown has to run while game time is frozen, so game time
 * and counted seconds are checked apart. A knock-out, a playing advertisement and a run that has
 * not started each hold part of this back.
 */
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/PauseButton.h"
#include "core/ResumeButton1.h"
#include "core/SafeGameplayStopwatch.h"
#include "core/TimeController.h"
#include "core/UIEvents.h"
#include "platform/input/InputBindings.h"
#include "platform/input/InputService.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/RewardAdController.h"
#include "support/EventCounter.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::NS_Buttons::PauseButton;
using NS_Core::NS_Buttons::ResumeButton1;
using NS_Core::NS_Buttons::SafeGameplayStopwatch;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TimeController;
using NS_Events::GameEvents;
using NS_Events::UIEvents;
using TestSupport::EventCounter;

namespace {

/// A started run with the pause button, its screen, the resume and the safe countdown.
struct PauseWorld : TestSupport::TestWorld {
    GameController& game = Create("game").AddComponent<GameController>();
    TimeController& time = Create("time").AddComponent<TimeController>();
    Platform::GameObject& screen = Create("paused");
    Platform::GameObject& buttonObject = Create("pause button");
    Platform::Button& button = buttonObject.AddComponent<Platform::Button>();
    PauseButton& pause = buttonObject.AddComponent<PauseButton>();
    ResumeButton1& resume = Create("resume").AddComponent<ResumeButton1>();
    Platform::GameObject& countObject = Create("count");
    Platform::Text& count = countObject.AddComponent<Platform::Text>();
    SafeGameplayStopwatch& countdown = Create("countdown").AddComponent<SafeGameplayStopwatch>();
    EventCounter pauses{UIEvents::OnClickPause};
    EventCounter timersDone{GameEvents::OnContinueTimerComplete};

    PauseWorld() {
        pause.pausedBG = &screen;
        pause.pauseButton = &button;
        resume.pausedBg = &screen;
        countdown.counterText = &count;
        countdown.pauseButton = &button;
        // Three seconds over three repetitions make each number last one second, or 60 frames.
        countdown.duration = 3;
        countdown.maxCountRepetition = 3;
        screen.SetActive(false);
        Frames(1);
        // Set by hand, without a start event. The pause key does nothing while this is false.
        game.hasStarted = true;
    }
    // Both scales are static and outlive the world. A test that ends frozen would otherwise pass
    // its zero on to the next one.
    ~PauseWorld() {
        Platform::Time::SetTimeScale(1);
        TimeController::continueAdTimeScale = 1;
    }
    /// The numbers the countdown shows, one entry per change, over `frames`.
    std::vector<std::string> Watch(int frames) {
        // A frame runs before each reading, so the state at the moment of the call is not
        // recorded. A hidden counter is noted as an empty string, and equal neighbours collapse:
        // 60 frames of "3" give one entry.
        std::vector<std::string> shown;
        for (int i = 0; i < frames; ++i) {
            Frames(1);
            const std::string now = countObject.activeSelf() ? count.text() : "";
            if (shown.empty() || shown.back() != now) {
                shown.push_back(now);
            }
        }
        return shown;
    }
};

} // namespace

TEST(PauseFlow, PauseShowsTheScreenAndResumeCountsThreeTwoOneOnAFrozenGame) {
    PauseWorld w;
    w.pause.OnClickPauseButton();
    EXPECT_EQ(w.pauses.calls, 1);
    EXPECT_TRUE(w.game.isGamePaused);
    EXPECT_TRUE(w.screen.activeSelf());
    EXPECT_FALSE(w.buttonObject.activeSelf());
    EXPECT_EQ(Platform::Time::timeScale(), 0);

    w.resume.OnClickResumeButton();
    EXPECT_FALSE(w.screen.activeSelf());
    const float frozenAt = Platform::Time::time();
    // The count takes 180 frames; the 10 extra let the counter go off and the game run again.
    const std::vector<std::string> shown = w.Watch(60 * 3 + 10);
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", ""})) << "a number a second, then gone";
    // Only the frames after the count may add game time. The tolerance of 0.05 s is three frames,
    // so about 5 to 11 running frames out of the 190 pass; a count on running time would give over
    // three seconds.
    EXPECT_NEAR(Platform::Time::time() - frozenAt, 8 / 60.0f, 0.05f)
        << "game time stood still while counting";
    EXPECT_FALSE(w.game.isGamePaused);
    EXPECT_EQ(Platform::Time::timeScale(), 1);
    EXPECT_TRUE(w.buttonObject.activeSelf());
    EXPECT_EQ(w.timersDone.calls, 0) << "a resume raises no continue event";
}

// The same countdown serves a continue, but here its end also clears the knock-out and raises the
// completion event once, which a plain resume does not do. The knock-out is set up by hand as a
// latched flag and a stopped time scale.
TEST(PauseFlow, AContinuesCountdownEndsTheKnockOut) {
    PauseWorld w;
    w.game.isGameOver = true;
    Platform::Time::SetTimeScale(0);
    UIEvents::RaiseOnClickContinueButton();
    w.Watch(60 * 3 + 10);
    EXPECT_FALSE(w.game.isGameOver);
    EXPECT_EQ(w.timersDone.calls, 1);
    EXPECT_EQ(Platform::Time::timeScale(), 1);
}

TEST(PauseFlow, NothingPausesDuringAKnockOutAndNoCountdownRunsWhileAnAdvertisementPlays) {
    PauseWorld w;
    w.game.isGameOver = true;
    w.pause.OnClickPauseButton();
    EXPECT_EQ(w.pauses.calls, 0);
    EXPECT_FALSE(w.screen.activeSelf());
    w.game.isGameOver = false;

    // This scale holds the countdown on its own, apart from the game's time scale. With it at
    // zero, 300 frames, longer than the whole count, leave the "3" standing; the count then still
    // needs its full three seconds.
    TimeController::continueAdTimeScale = 0;
    UIEvents::RaiseOnClickResume();
    const std::vector<std::string> shown = w.Watch(60 * 5);
    EXPECT_EQ(shown.back(), "3") << "held at its first number";
    TimeController::continueAdTimeScale = 1;
    w.Watch(60 * 3 + 10);
    EXPECT_FALSE(w.countObject.activeSelf());
}

TEST(PauseFlow, ThePauseKeyPausesARunningRunOnly) {
    PauseWorld w;
    auto& input = w.engine.Service<Platform::InputService>();
    w.game.hasStarted = false;
    input.PressAction(Platform::Action::Pause);
    w.Frames(1);
    // Let go for a frame, so that the press after the run has started is a new one and not the old
    // key still held.
    input.ReleaseAction(Platform::Action::Pause);
    w.Frames(1);
    EXPECT_EQ(w.pauses.calls, 0) << "not before the run";
    w.game.hasStarted = true;
    input.PressAction(Platform::Action::Pause);
    w.Frames(1);
    EXPECT_EQ(w.pauses.calls, 1);
    EXPECT_TRUE(w.screen.activeSelf());
}

TEST(PauseFlow, ComingBackToTheAppPausesARunningRun) {
    {
        PauseWorld w;
        w.engine.SetApplicationFocus(false);
        EXPECT_EQ(w.pauses.calls, 0) << "only coming back pauses";
        w.engine.SetApplicationFocus(true);
        EXPECT_EQ(w.pauses.calls, 1);
        w.engine.SetApplicationFocus(true);
        EXPECT_EQ(w.pauses.calls, 1) << "already paused";
    }
    {
        PauseWorld w;
        auto& ads = w.Create("ads").AddComponent<NS_Core::NS_Singleton::RewardAdController>();
        w.Frames(1);
        // The flag takes up one return to the app: no pause is raised and the flag is cleared, so
        // the next return can pause again. Its clearing also shows that the focus call was
        // handled.
        ads.continueAdStarted = true;
        w.engine.SetApplicationFocus(true);
        EXPECT_EQ(w.pauses.calls, 0) << "right after a rewarded advertisement started";
        EXPECT_FALSE(ads.continueAdStarted);
    }
}
