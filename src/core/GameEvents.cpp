#include "core/GameEvents.h"

#include "core/GameController.h"

namespace QuorvexAstronaut::NS_Events {

namespace {

using NS_Core::NS_Singleton::GameController;

/// The end of a life: (a) no listeners, nothing; (b) already latched, nothing; (c) latch;
/// (d) call the listeners.
void RaiseGuarded(const EventList& event) {
    if (event.empty()) {
        return;
    }
    GameController* game = GameController::controller;
    if (game != nullptr) {
        if (game->isGameOver) {
            return;
        }
        game->isGameOver = true;
    }
    event.Raise();
}

} // namespace

void GameEvents::RaiseOnContinue() { RaiseGuarded(OnContinue); }
void GameEvents::RaiseOnGameOver() { RaiseGuarded(OnGameOver); }
void GameEvents::RaiseOnContinueTimerComplete() { OnContinueTimerComplete.Raise(); }
void GameEvents::RaiseOnDisablePauseButton() { OnDisablePauseButton.Raise(); }
void GameEvents::RaiseOnEnablePauseButton() { OnEnablePauseButton.Raise(); }
void GameEvents::RaiseOnPromoSkinReward() { OnPromoSkinReward.Raise(); }
void GameEvents::RaiseOnPromoSkinNotReward() { OnPromoSkinNotReward.Raise(); }

} // namespace QuorvexAstronaut::NS_Events
