/*
 * Switches the character area's tabs without using the base handler: it swaps button sprites and
 * panels itself and leaves `currentPanel` and `previousPanel` equal after each switch. A tap sends
 * no analytics from here; `CharacterPanelsAnalytics` has to be called separately.
 */
#include "ui/MyCharacterPanels.h"

#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Image.h"

#include <iterator>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::UI_AudioController;

void MyCharacterPanels::ConfigTabDefaultState() {
    for (std::size_t i = 0; i < buttonImages.size(); ++i) {
        SetButtonSprite(static_cast<int>(i), defaultButtonSprite);
    }
    for (std::size_t i = 0; i < panels.size(); ++i) {
        ShowPanel(static_cast<int>(i), false);
    }
    SetButtonSprite(0, selectedButtonSprite);
    ShowPanel(0, true);
    currentPanel = 0;
    previousPanel = 0;
}

void MyCharacterPanels::OnClickTabButton(int tabNum) {
    VibrationController::Vibrate(kTabVibrationMilliseconds);
    if (tabNum == currentPanel || !IsTab(tabNum)) {
        return;
    }
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
    // The old tab is cleared while `previousPanel` still names it: from 0 to 2, button 0 and panel
    // 0 are reset before that index becomes 2.
    SetButtonSprite(previousPanel, defaultButtonSprite);
    ShowPanel(previousPanel, false);
    currentPanel = tabNum;
    SetButtonSprite(tabNum, selectedButtonSprite);
    previousPanel = tabNum;
    ShowPanel(tabNum, true);
}

void MyCharacterPanels::CharacterPanelsAnalytics(int tabNum) {
    if (tabNum >= 0 && tabNum < static_cast<int>(std::size(kTabEvents))) {
        Platform::Analytics::CustomEvent(kTabEvents[tabNum]);
    }
}

void MyCharacterPanels::SetButtonSprite(int index, const Platform::Sprite* sprite) {
    // Null entries and indexes past the list are skipped, so a tab without a button image can
    // still switch panels.
    if (index >= 0 && index < static_cast<int>(buttonImages.size()) &&
        buttonImages[static_cast<std::size_t>(index)] != nullptr) {
        buttonImages[static_cast<std::size_t>(index)]->sprite = sprite;
    }
}

} // namespace QuorvexAstronaut::NS_Core
