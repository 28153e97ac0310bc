/*
 * Redraws the row of hearts from the continue counter each time the component is enabled.
 */
#include "core/LivesCounterContinue.h"

#include "core/GameController.h"
#include "core/UiGraphicAssets.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core {

void LivesCounterContinue::OnEnable() {
    const auto* game = NS_Singleton::GameController::controller;
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    if (game == nullptr || assets == nullptr) {
        return;
    }
    const int hearts = static_cast<int>(livesImages.size());
    // With 3 hearts, counter 1 gives 3 full, counter 2 gives 2 and counter 4 gives none; counter 0
    // gives 4, which also fills the row.
    const int fullUpTo = hearts + 1 - game->continueScreenCounter;
    for (int i = 1; i <= hearts; ++i) {
        if (Platform::Image* image = livesImages[static_cast<std::size_t>(i - 1)]) {
            image->sprite = i <= fullUpTo ? assets->HeartFull() : assets->HeartEmpty();
        }
    }
}

} // namespace QuorvexAstronaut::NS_Core
