/*
 * Shows the right screen by switching scene objects on and off, either from the start, continue
 * and quit events or from direct calls when a run pauses for an offer or ends. There is no stored
 * current screen: each transition sets the objects it cares about and leaves the others as they
 * were. A new screen therefore has to be switched off in each transition that can leave it.
 */
#include "core/CanvasController.h"

#include "backend/SaveDataController.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/TimeController.h"
#include "core/UIEvents.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::UIEvents;

namespace {

void On(Platform::GameObject* object) {
    Platform::SetActive(object, true);
}

void Off(Platform::GameObject* object) {
    Platform::SetActive(object, false);
}

} // namespace

void CanvasController::OnEnable() {
    UIEvents::OnClickStartButton.Add<&CanvasController::OnClickStartButton>(this);
    UIEvents::OnClickContinueButton.Add<&CanvasController::OnClickContinueButton>(this);
    UIEvents::OnClickQuitGame.Add<&CanvasController::OnQuit>(this);
}

// Removal matches on object and handler, so these pairs must mirror OnEnable; a pair left out
// would keep this object being called while disabled, and would run twice after the next enable.
void CanvasController::OnDisable() {
    UIEvents::OnClickStartButton.Remove<&CanvasController::OnClickStartButton>(this);
    UIEvents::OnClickContinueButton.Remove<&CanvasController::OnClickContinueButton>(this);
    UIEvents::OnClickQuitGame.Remove<&CanvasController::OnQuit>(this);
}

void CanvasController::OnClickStartButton() {
    const CanvasObjects& c = canvasObjects;
    On(c.pauseButton);
    On(c.gameCanvasStats);
    On(c.itemButtons);
    On(c.gameCanvas);
    Off(c.homeCanvas);
}

// Either continue screen may have been showing, so both go off without asking which one it was.
void CanvasController::OnClickContinueButton() {
    const CanvasObjects& c = canvasObjects;
    On(c.itemButtons);
    On(c.gameCanvasStats);
    On(c.gameCanvas);
    Off(c.continueCanvas);
    Off(c.continueCanvasNoAds);
    Off(c.gameOverCanvas);
}

void CanvasController::OnQuit() {
    const CanvasObjects& c = canvasObjects;
    Off(c.gameCanvas);
    On(c.gameCanvasStats);
    On(c.homeCanvas);
    Off(c.gameOverCanvas);
    Off(c.continueCanvas);
    Off(c.continueCanvasNoAds);
    Off(c.mainMenuCanvas);
}

void CanvasController::GoFromGameScreenToContinueScreen() {
    const CanvasObjects& c = canvasObjects;
    Off(c.pauseButton);
    Off(c.gameCanvasStats);
    Off(c.itemButtons);
    // The run screen itself is not switched off on this path, unlike on the paths to the game-over
    // screen.
    ShowContinueScreen();
    Off(c.gameOverCanvas);
}

void CanvasController::ShowContinueScreen() {
    const CanvasObjects& c = canvasObjects;
    const GameController* game = GameController::controller;
    // Without a game controller the offer falls back to the screen without an advertisement. The
    // other variant is switched off in both branches, so the two are not left on together.
    if (game != nullptr && game->AdsAllowed()) {
        Off(c.continueCanvasNoAds);
        On(c.continueCanvas);
    } else {
        On(c.continueCanvasNoAds);
        Off(c.continueCanvas);
    }
}

void CanvasController::GoFromContinueScreenToGameOverScreen() {
    const CanvasObjects& c = canvasObjects;
    Off(c.pauseButton);
    Off(c.continueCanvas);
    Off(c.continueCanvasNoAds);
    On(c.gameCanvasStats);
    Off(c.gameCanvas);
    On(c.gameOverCanvas);
    On(c.itemButtons);
}

void CanvasController::GoFromGameScreenToGameOverScreen() {
    const CanvasObjects& c = canvasObjects;
    Off(c.pauseButton);
    On(c.gameCanvasStats);
    Off(c.gameCanvas);
    On(c.gameOverCanvas);
    Off(c.continueCanvas);
    Off(c.continueCanvasNoAds);
    On(c.itemButtons);
}

// The sign-in flags are reset before the tokens load, so the new check does not start from the
// earlier result. Each controller is optional, and a missing one skips only its own step.
void CanvasController::StartLoadingProcessAgain() {
    if (StoreAuthentication* store = StoreAuthentication::controller) {
        store->ResetFields();
    }
    if (TimeController* time = TimeController::controller) {
        time->GetServerTime();
    }
    const CanvasObjects& c = canvasObjects;
    On(c.gameCanvasStats);
    Off(c.gameCanvas);
    Off(c.gameOverCanvas);
    Off(c.continueCanvas);
    Off(c.continueCanvasNoAds);
    Off(c.mainMenuCanvas);
    Off(c.homeCanvas);
    if (c.loadingCanvas != nullptr) {
        On(c.loadingCanvas);
        Platform::Transform& loading = c.loadingCanvas->transform();
        // Only the first child stays on: with three children the calls are true, false, false.
        // This clears whatever part an earlier loading pass had left showing.
        for (int i = 0; i < loading.childCount(); ++i) {
            loading.GetChild(i)->gameObject().SetActive(i == 0);
        }
    }
    // Last, with the loading screen showing: the token check runs the sign-in on it.
    if (SaveDataController* save = SaveDataController::controller) {
        save->LoadJwtConfig();
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
