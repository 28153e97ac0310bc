/*
 * Answers the buttons of the buy-gems prompt by switching scene objects on and off, with a main
 * menu variant that overrides both handlers and so leaves `continueCanvasGroup` alone.
 */
#include "meta/BuyGemsPanel.h"

#include "core/UI_AudioController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "ui/MenuPanels.h"

namespace QuorvexAstronaut::NS_Core {

void BuyGemsPanel::OnClickCancelButton() {
    GoBackDefault();
}

void BuyGemsPanel::GoBackDefault() {
    if (continueCanvasGroup != nullptr) {
        continueCanvasGroup->alpha = 1;
        continueCanvasGroup->interactable = true;
    }
    Platform::SetActive(buyGemsPanel, false);
}

void BuyGemsPanel::OnClickBuyGems() {
    Platform::SetActive(objectToOpen, true);
    // Only the child window goes here: `buyGemsPanel` itself stays active, unlike in
    // `BuyGemsPanelMainMenu`, which hides it whole.
    Platform::SetActive(buyGemsChildPanel, false);
}

void BuyGemsPanelMainMenu::OnClickBuyGems() {
    if (menuPanels != nullptr) {
        menuPanels->OnClickTabButton(storeTab);
    }
    Platform::SetActive(buyGemsPanel, false);
}

void BuyGemsPanelMainMenu::OnClickCancelButton() {
    NS_Singleton::UI_AudioController::Play(&NS_Singleton::UI_AudioController::GuiAudioPool::close);
    Platform::SetActive(buyGemsPanel, false);
}

} // namespace QuorvexAstronaut::NS_Core
