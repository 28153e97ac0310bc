/*
 * Fills the game-over texts from the GameController's run counters each time the component is
 * enabled, and leaves them untouched when no controller exists.
 */
#include "core/GameOverStats.h"

#include "core/GameController.h"
#include "platform/math/Format.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

namespace {

void Show(Platform::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->SetText(value);
    }
}

} // namespace

void GameOverStats::OnEnable() {
    const auto* game = NS_Singleton::GameController::controller;
    if (game == nullptr) {
        return;
    }
    Show(metersText, Platform::Format("{0:F1} m", game->metersPassed));
    Show(starsText, std::to_string(game->starsCollected));
    Show(gemsText, std::to_string(static_cast<int>(game->gemsCurrent)));
    Show(bestText, Platform::Format("{0:F1} m", game->metersPassedHighscore));
    if (newBestMark != nullptr) {
        // UpdateBeaconPos copies a new best into the high score, so the two are then equal. The
        // test above zero keeps a 0 m run without a record unmarked.
        newBestMark->SetActive(game->metersPassed > 0 && game->metersPassed >= game->metersPassedHighscore);
    }
}

} // namespace QuorvexAstronaut::NS_Core
