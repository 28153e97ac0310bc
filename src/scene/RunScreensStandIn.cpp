/*
 * Switches between the home and run screens on UI events, and ends a run after a knock-out.
 * OnContinue and OnGameOver both start the same routine, which waits and then raises the quit
 * event; OnQuit handles that event just as it does a quit by the player. Either screen pointer may
 * be null and is then skipped.
 */
#include "scene/RunScreensStandIn.h"

#include "platform/time/Time.h"

#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::Scene {

using NS_Events::GameEvents;
using NS_Events::UIEvents;

void RunScreensStandIn::OnEnable() {
    UIEvents::OnClickStartButton.Add<&RunScreensStandIn::OnStart>(this);
    UIEvents::OnClickQuitGame.Add<&RunScreensStandIn::OnQuit>(this);
    GameEvents::OnContinue.Add<&RunScreensStandIn::OnKnockOut>(this);
    GameEvents::OnGameOver.Add<&RunScreensStandIn::OnKnockOut>(this);
}

void RunScreensStandIn::OnDisable() {
    UIEvents::OnClickStartButton.Remove<&RunScreensStandIn::OnStart>(this);
    UIEvents::OnClickQuitGame.Remove<&RunScreensStandIn::OnQuit>(this);
    GameEvents::OnContinue.Remove<&RunScreensStandIn::OnKnockOut>(this);
    GameEvents::OnGameOver.Remove<&RunScreensStandIn::OnKnockOut>(this);
}

void RunScreensStandIn::OnStart() {
    if (homeScreen != nullptr) {
        homeScreen->SetActive(false);
    }
    if (runScreen != nullptr) {
        runScreen->SetActive(true);
    }
}

void RunScreensStandIn::OnQuit() {
    // Drops a pending end-of-run wait, which could otherwise raise a second quit during the next
    // run.
    StopAllRoutines();
    if (runScreen != nullptr) {
        runScreen->SetActive(false);
    }
    if (homeScreen != nullptr) {
        homeScreen->SetActive(true);
    }
}

void RunScreensStandIn::OnKnockOut() {
    StartRoutine(EndRunAfterPause());
}

Platform::Routine RunScreensStandIn::EndRunAfterPause() {
    // The knock-out's slow motion first, until it freezes the game (a few seconds at most).
    float waited = 0;
    while (Platform::Time::timeScale() > 0 && waited < kLongestSlowMotion) {
        co_await Platform::NextFrame{};
        // Unscaled time keeps the limit in real seconds while the game is slowed.
        waited += Platform::Time::unscaledDeltaTime();
    }
    // With the defaults the quit comes about 5.5 seconds after the knock-out at the latest: 4 +
    // 1.5.
    co_await Platform::RealSeconds{endPause};
    UIEvents::RaiseOnClickQuitGame();
}

} // namespace QuorvexAstronaut::Scene
