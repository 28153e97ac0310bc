/*
 * Copies the run controller's totals into the view's texts whenever it is enabled; it does not
 * follow later changes by itself, so a balance changed while it shows needs another
 * UpdateBalanceView call.
 */
#include "meta/CurrentBalanceView.h"

#include "core/GameController.h"
#include "platform/math/Format.h"
#include "platform/ui/Text.h"

namespace QuorvexAstronaut::NS_Core {

void CurrentBalanceView::OnEnable() {
    UpdateBalanceView();
}

void CurrentBalanceView::UpdateBalanceView() {
    const NS_Singleton::GameController* game = NS_Singleton::GameController::controller;
    if (game == nullptr) {
        return;
    }
    if (meters != nullptr) {
        // Always one decimal, so 12 shows as 12.0.
        meters->SetText(Platform::Format("{0:F1}", game->metersPassedHighscore));
    }
    if (stars != nullptr) {
        stars->SetText(Platform::Format("{0}", game->starsCollectedSum));
    }
    if (gems != nullptr) {
        gems->SetText(Platform::Format("{0}", static_cast<int>(game->gemsSum)));
    }
}

} // namespace QuorvexAstronaut::NS_Core
