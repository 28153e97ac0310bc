/*
 * Sends one analytics event per gem-pack press and copies the controller's gem sum into a text
 * label when the in-game panel is enabled.
 */
#include "meta/StorePanel.h"

#include "core/GameController.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Text.h"

#include <iterator>
#include <string>

namespace QuorvexAstronaut::NS_Core {

void StorePanel::OnClickBuyGemsButton(int buttonNum) {
    // A virtual call, so a derived panel can replace the event and keep this handler.
    BuyButtonAnalytics(buttonNum);
}

void StorePanel::BuyButtonAnalytics(int buttonNum) {
    if (buttonNum < 0 || buttonNum >= static_cast<int>(std::size(kButtonEvents))) {
        return;
    }
    Platform::Analytics::CustomEvent(kButtonEvents[buttonNum]);
}

void StorePanelInGame::OnEnable() {
    UpdateGemAmount();
}

void StorePanelInGame::UpdateGemAmount() {
    const NS_Singleton::GameController* game = NS_Singleton::GameController::controller;
    // Without a label or a controller the old text stays.
    if (gemAmount == nullptr || game == nullptr) {
        return;
    }
    gemAmount->SetText(std::to_string(static_cast<int>(game->gemsSum)));
}

} // namespace QuorvexAstronaut::NS_Core
