/*
 * Handles the clicks of three menu buttons. Quit and restart follow one pattern: vibrate, lock the
 * button, play a sound, then raise a UI event that carries the request to its listeners. Enabling
 * the component unlocks the button again. The analytics methods are separate from the clicks and
 * just send a named event.
 */
#include "core/QuitButton.h"

#include "core/GameController.h"
#include "core/MusicController.h"
#include "core/UIEvents.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

using NS_Events::UIEvents;

void QuitButton::OnEnable() {
    if (quitButton != nullptr) {
        quitButton->SetInteractable(true);
    }
}

void QuitButton::OnClickQuitButton() {
    VibrationController::Vibrate(100);
    if (quitButton != nullptr) {
        // Locked until the next OnEnable, so a second press cannot raise the quit event again.
        quitButton->SetInteractable(false);
    }
    NS_Singleton::UI_AudioController::Play(&NS_Singleton::UI_AudioController::GuiAudioPool::backButton);
    UIEvents::RaiseOnClickQuitGame();
    // Saving comes after the quit event; without a registered game controller the quit is still
    // announced, just not saved here.
    if (auto* game = NS_Singleton::GameController::controller) {
        game->SaveProgress();
    }
}

void QuitButton::AnalyticGameOverQuit() {
    Platform::Analytics::CustomEvent("Quit_On_GameOver");
}

void QuitButton::AnalyticPauseQuit() {
    Platform::Analytics::CustomEvent("Quit_On_Pause");
}

void RestartButton::OnEnable() {
    if (restartButton != nullptr) {
        restartButton->SetInteractable(true);
    }
}

void RestartButton::OnClickRestarButton() {
    VibrationController::Vibrate(100);
    if (restartButton != nullptr) {
        restartButton->SetInteractable(false);
    }
    NS_Singleton::UI_AudioController::Play(&NS_Singleton::UI_AudioController::GuiAudioPool::click);
    if (auto* music = NS_Singleton::MusicController::Controller()) {
        // Set before the restart event goes out, so whatever that event sets off finds the flag
        // already up.
        music->isRestart = true;
    }
    UIEvents::RaiseOnClickRestartButton();
}

void RestartButton::AnalyticsRestartOnGameOver() {
    Platform::Analytics::CustomEvent("Restart_On_GameOver");
}

void RestartButton::AnalyticsRestartOnPause() {
    Platform::Analytics::CustomEvent("Restart_On_Pause");
}

void CloseLeaderboardGameOverButton::OnClickCloseLeaderboardGameOverButton() {
    if (auto* game = NS_Singleton::GameController::controller) {
        game->leaderboardRefreshConfig.SetAll();
    }
    Platform::SetActive(leaderBoardParentGob, false);
}

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
