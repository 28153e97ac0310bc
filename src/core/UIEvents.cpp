/*
 * Forwards plain clicks to their event lists and builds restart out of two of them, quit and
 * start, with the game controller carrying the delayed half. Without that controller the quit
 * listeners still run, but no new run starts.
 */
#include "core/UIEvents.h"

#include "core/GameController.h"
#include "services/InterstitialAdController.h"

#include <functional>

namespace QuorvexAstronaut::NS_Events {

void UIEvents::RaiseOnClickStartButton() { OnClickStartButton.Raise(); }
void UIEvents::RaiseOnClickContinueButton() { OnClickContinueButton.Raise(); }
void UIEvents::RaiseOnClickPause() { OnClickPause.Raise(); }
void UIEvents::RaiseOnClickResume() { OnClickResume.Raise(); }
void UIEvents::RaiseOnClickQuitGame() { OnClickQuitGame.Raise(); }

void UIEvents::RaiseOnClickRestartButton() {
    using NS_Core::NS_Singleton::GameController;
    using NS_Core::NS_Singleton::InterstitialAdController;
    // Quit goes first so that its listeners, such as TimeController resetting both time scales,
    // finish with the old run before the next begins.
    OnClickQuitGame.Raise();
    if (InterstitialAdController* ads = InterstitialAdController::controller) {
        ads->ShowAd();
    }
    // Made once and reused for every later restart.
    static const std::function<void()> startNextRun = [] { OnClickStartButton.Raise(); };
    if (GameController* game = GameController::controller) {
        game->InvokeActionAfterFrame(startNextRun);
    }
}

} // namespace QuorvexAstronaut::NS_Events
