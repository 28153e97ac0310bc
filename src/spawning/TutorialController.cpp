/*
 * Runs overlays that freeze the game by setting the time scale to 0 and release it by setting it
 * back to 1. The start button enters through StartTutorialFirstTime, which raises the start event
 * at once or shows the controls screen, leaving CloseTutorial to raise it later. Pickup cards go
 * from ShowOverlayOnce through ShowTutorialOverlay to CloseItemTutorialOverlay, which relies on
 * the item kind stored when the card opened.
 */
#include "spawning/TutorialController.h"

#include "backend/SaveDataController.h"
#include "core/CanvasController.h"
#include "core/UIEvents.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::UIEvents;

namespace {} // namespace

// Each handler added here needs its matching Remove in OnDisable, or the events would go on
// calling a disabled controller.
void TutorialController::OnEnable() {
    UIEvents::OnClickStartButton.Add<&TutorialController::OnClickStart>(this);
    UIEvents::OnClickQuitGame.Add<&TutorialController::OnClickRestart>(this);
}

void TutorialController::OnDisable() {
    UIEvents::OnClickStartButton.Remove<&TutorialController::OnClickStart>(this);
    UIEvents::OnClickQuitGame.Remove<&TutorialController::OnClickRestart>(this);
}

void TutorialController::OnClickStart() {
    // CloseTutorial clears this flag before it raises the start event, so the backdrop is hidden
    // on that path too.
    if (!tutorialChecksInfo.isControlsOverlayTutorialOn) {
        Platform::SetActive(tutorialBackground, false);
    }
}

void TutorialController::OnClickRestart() {
    Platform::SetActive(tutorialBackground, false);
}

void TutorialController::StartTutorialFirstTime() {
    if (!tutorialChecksInfo.isControlsOverlayTutorialOn) {
        UIEvents::RaiseOnClickStartButton();
        return;
    }
    Platform::SetActive(pauseButton, false);
    Platform::SetActive(itemButtons, false);
    Platform::Time::SetTimeScale(0);
    if (CanvasObjects* canvases = CanvasController::Objects()) {
        Platform::SetActive(canvases->gameCanvas, true);
        Platform::SetActive(canvases->homeCanvas, false);
    }
    Platform::SetActive(closeButton, false);
    Platform::SetActive(controlsTutorialScreen, true);
}

void TutorialController::CloseTutorial() {
    // Without this check, a call while the controls screen is down would unfreeze the game and
    // raise the start event again.
    if (controlsTutorialScreen == nullptr || !controlsTutorialScreen->activeSelf()) {
        return;
    }
    Platform::SetActive(tutorialBackground, false);
    Platform::SetActive(pauseButton, true);
    Platform::SetActive(itemButtons, true);
    Platform::SetActive(closeButton, true);
    Platform::Time::SetTimeScale(1);
    isTutorialCurrentlyOn = false;
    Platform::SetActive(controlsTutorialScreen, false);
    if (CanvasObjects* canvases = CanvasController::Objects()) {
        Platform::SetActive(canvases->gameCanvas, true);
    }
    // Cleared before the save, so the stored state has it off, and before the start event, whose
    // handler reads it.
    tutorialChecksInfo.isControlsOverlayTutorialOn = false;
    SaveDataController::Save();
    UIEvents::RaiseOnClickStartButton();
}

void TutorialController::ShowTutorialOverlay(NS_Items::ItemType itemType, const std::string& text) {
    Platform::SetActive(itemPanel, true);
    Platform::Time::SetTimeScale(0);
    isTutorialCurrentlyOn = true;
    Platform::SetActive(pauseButton, false);
    currentItemType = itemType;
    Platform::SetActive(tutorialBackground, true);
    // Both lists are checked separately because the effects may be fewer: with 3 effects, index 3
    // still shows its card but plays nothing.
    const auto index = static_cast<std::size_t>(itemType);
    if (tutorialPanelItemImage != nullptr && index < itemSprites.size()) {
        tutorialPanelItemImage->sprite = itemSprites[index];
    }
    if (dialogBoxText != nullptr) {
        dialogBoxText->SetText(text);
    }
    if (index < itemButtonsFX.size() && itemButtonsFX[index] != nullptr) {
        itemButtonsFX[index]->Play();
    }
}

void TutorialController::CloseItemTutorialOverlay() {
    const auto index = static_cast<std::size_t>(currentItemType);
    if (index < itemButtonsFX.size() && itemButtonsFX[index] != nullptr) {
        itemButtonsFX[index]->Stop();
    }
    Platform::SetActive(itemPanel, false);
    Platform::SetActive(pauseButton, true);
    Platform::SetActive(tutorialBackground, false);
    Platform::Time::SetTimeScale(1);
    isTutorialCurrentlyOn = false;
}

void TutorialController::ShowOverlayOnce(bool TutorialChecksInfo::*flag, NS_Items::ItemType itemType,
                                         const std::string& text) {
    // The member pointer lets one method serve every flag; once cleared, a later call with the
    // same flag ends here.
    if (!(tutorialChecksInfo.*flag)) {
        return;
    }
    ShowTutorialOverlay(itemType, text);
    tutorialChecksInfo.*flag = false;
    SaveDataController::Save();
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
