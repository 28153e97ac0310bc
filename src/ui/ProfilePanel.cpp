/*
 * Copies the run controller's totals into the labels on each enable; totals that change while the
 * panel is open show only after another `ConfigFields` call.
 */
#include "ui/ProfilePanel.h"

#include "core/GameController.h"
#include "platform/math/Format.h"
#include "platform/ui/Text.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::GameController;

void ProfilePanel::OnEnable() {
    ConfigFields();
}

void ProfilePanel::ConfigFields() {
    const GameController* game = GameController::controller;
    if (game == nullptr) {
        return;
    }
    if (starsCollected != nullptr) {
        starsCollected->SetText(std::to_string(game->starsCollectedSum));
    }
    if (honorPointsCollected != nullptr) {
        // The cast cuts a fraction off instead of rounding: 12.9 would show as 12.
        honorPointsCollected->SetText(std::to_string(static_cast<int>(game->gemsSum)));
    }
    if (metersPassed != nullptr) {
        metersPassed->SetText(Platform::Format("{0:F1}", game->metersPassedHighscore));
    }
}

} // namespace QuorvexAstronaut::NS_Core
