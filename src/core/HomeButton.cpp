/*
 * Handles the buttons that lead between the home screen, the main menu and the run. HomeButton
 * refreshes and saves the game state, then swaps the home canvas for the menu canvas; ResumeButton
 * goes the other way, to the game canvas or the home canvas. StartButton hands over to the
 * tutorial controller or raises the start event. The handlers keep no state of their own: they
 * work on singletons and test each for null, so a click does whatever part it can.
 */
#include "core/HomeButton.h"

#include "core/CanvasController.h"
#include "core/GameController.h"
#include "core/UIEvents.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Analytics.h"
#include "spawning/TutorialController.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::CanvasController;
using NS_Singleton::GameController;
using NS_Singleton::UI_AudioController;

void HomeButton::OnEnable() {
    ConfigNotification();
}

void HomeButton::ConfigNotification() {
    // Achievements waiting to be claimed light the dot; they arrive with the online profile.
    Platform::SetActive(notificationIcon, false);
}

void HomeButton::OnClickHomeButton() {
    GameController* game = GameController::controller;
    if (game != nullptr) {
        game->leaderboardRefreshConfig.SetAll();
        game->UpdateGemsText();
    }
    VibrationController::Vibrate(100);
    if (game != nullptr) {
        game->SaveProgress();
    }
    Platform::Analytics::CustomEvent("Open_Main_Menu");
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::openMenuSound);
    if (CanvasObjects* c = CanvasController::Objects()) {
        Platform::SetActive(c->mainMenuCanvas, true);
        Platform::SetActive(c->homeCanvas, false);
    }
}

namespace NS_Buttons {

void StartButton::OnClickStartButton() {
    Platform::Log::Info("jump!");
    // With a tutorial controller present the start event is not raised here; what follows is left
    // to the tutorial.
    if (auto* tutorial = NS_Singleton::TutorialController::controller) {
        tutorial->StartTutorialFirstTime();
    } else {
        NS_Events::UIEvents::RaiseOnClickStartButton();
    }
}

void ResumeButton::OnClickResumeButton() {
    CanvasObjects* c = CanvasController::Objects();
    GameController* game = GameController::controller;
    // Both flags are needed: a pause flag without a started run falls through to the home screen
    // branch.
    if (game != nullptr && game->hasStarted && game->isGamePaused) {
        UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
        game->isGamePaused = false;
        if (c != nullptr) {
            Platform::SetActive(c->gameCanvas, true);
        }
    } else if (c != nullptr) {
        Platform::SetActive(c->homeCanvas, true);
        if (Platform::GameObject* menu = c->mainMenuCanvas) {
            Platform::Transform& root = menu->transform();
            if (root.childCount() > 0) {
                // With 4 children this takes index 3. Its child at index 1 exists only if it has
                // at least two, hence the next test.
                Platform::Transform* last = root.GetChild(root.childCount() - 1);
                if (last->childCount() > 1) {
                    last->GetChild(1)->gameObject().SetActive(true);
                }
            }
        }
    }
    if (c != nullptr) {
        Platform::SetActive(c->mainMenuCanvas, false);
    }
}

} // namespace NS_Buttons

} // namespace QuorvexAstronaut::NS_Core
