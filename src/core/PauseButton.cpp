/*
 * Pauses the run from three sources, namely the button, the pause key and the application's return
 * to the front, all of which end in OnClickPauseButton. That method raises the pause event and
 * swaps the button for the pause screen. Confirming the quit raises the quit event, and this
 * component listens to it as well, closing its own screens there. Game events can lock the button,
 * which also locks the key and the automatic pause.
 */
#include "core/PauseButton.h"

#include "backend/SaveDataControllerBackEnd.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "services/RewardAdController.h"

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

using NS_Events::GameEvents;
using NS_Events::UIEvents;
using NS_Singleton::GameController;
using NS_Singleton::UI_AudioController;

namespace {

constexpr long kClickVibration = 100;

} // namespace

void PauseButton::OnEnable() {
    GameEvents::OnDisablePauseButton.Add<&PauseButton::OnDisablePauseButton>(this);
    GameEvents::OnEnablePauseButton.Add<&PauseButton::OnEnablePauseButton>(this);
    UIEvents::OnClickQuitGame.Add<&PauseButton::OnQuit>(this);
}

void PauseButton::OnDisable() {
    GameEvents::OnDisablePauseButton.Remove<&PauseButton::OnDisablePauseButton>(this);
    GameEvents::OnEnablePauseButton.Remove<&PauseButton::OnEnablePauseButton>(this);
    UIEvents::OnClickQuitGame.Remove<&PauseButton::OnQuit>(this);
}

void PauseButton::Update() {
    const GameController* game = GameController::controller;
    // The key counts only while the button itself could be pressed. Pausing hides the button, so a
    // second press of the key does nothing.
    if (Platform::Input::GetActionDown(Platform::Action::Pause) && game != nullptr && game->hasStarted &&
        pauseButton != nullptr && pauseButton->interactable() &&
        pauseButton->gameObject().activeInHierarchy()) {
        OnClickPauseButton();
    }
}

void PauseButton::OnApplicationFocus(bool hasFocus) {
    CheckPauseOnReturn(hasFocus);
}

void PauseButton::OnApplicationPause(bool paused) {
    // The flag is inverted because this callback reports going away, while the check expects being
    // back.
    CheckPauseOnReturn(!paused);
}

void PauseButton::OnClickPauseButton() {
    VibrationController::Vibrate(kClickVibration);
    const GameController* game = GameController::controller;
    // Tested after the vibration, so a refused press is still felt but opens nothing.
    if (game == nullptr || game->isGameOver || game->isGamePaused) {
        return;
    }
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::openMenuSound);
    // The paused flag is only read in this class; changing it is left to the listeners of this
    // event.
    UIEvents::RaiseOnClickPause();
    Platform::SetActive(pausedBG, true);
    if (pauseButton != nullptr) {
        pauseButton->gameObject().SetActive(false);
    }
}

void PauseButton::OnClickYesButton() {
    VibrationController::Vibrate(kClickVibration);
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::close);
    if (auto* sync = NS_Singleton::SaveDataControllerBackEnd::controller) {
        // Sent before the quit event, so the call is made ahead of anything the listeners reset.
        sync->SendScoreWithMeters(true, {}, {}, 0, 0);
    }
    UIEvents::RaiseOnClickQuitGame();
}

void PauseButton::OnClickNoButton() {
    VibrationController::Vibrate(kClickVibration);
    Platform::SetActive(warningScreen, false);
}

void PauseButton::CheckPauseOnReturn(bool hasFocus) {
    // A continue ad takes the focus away too. The first callback after it started only clears the
    // flag and cannot pause the run.
    if (auto* ads = NS_Singleton::RewardAdController::controller; ads != nullptr && ads->continueAdStarted) {
        ads->continueAdStarted = false;
        return;
    }
    const GameController* game = GameController::controller;
    // Focus and pause callbacks may both arrive for one return; the first hides the button, so the
    // second fails this test.
    if (pauseButton != nullptr && pauseButton->interactable() &&
        pauseButton->gameObject().activeInHierarchy() && game != nullptr && game->hasStarted && hasFocus &&
        !game->isGamePaused) {
        OnClickPauseButton();
    }
}

void PauseButton::OnDisablePauseButton() {
    if (pauseButton != nullptr) {
        pauseButton->SetInteractable(false);
    }
}

void PauseButton::OnEnablePauseButton() {
    if (pauseButton != nullptr) {
        pauseButton->SetInteractable(true);
    }
}

// Runs for every quit event, whoever raised it, so neither screen is left open over the menu.
void PauseButton::OnQuit() {
    Platform::SetActive(pausedBG, false);
    Platform::SetActive(warningScreen, false);
}

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
