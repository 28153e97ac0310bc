/*
 * Copies the finished run's figures from the game controller into the texts and rolls for the gift
 * each time the view is enabled. The figures come first, so they are up to date even when the run
 * is too short for a gift.
 */
#include "meta/GameOverCurrentStatsView.h"

#include "core/GameController.h"
#include "core/UI_AudioController.h"
#include "platform/math/Format.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

namespace QuorvexAstronaut::NS_Core {

void GameOverCurrentStatsView::OnEnable() {
    UpdateBalanceView();
    const NS_Singleton::GameController* game = NS_Singleton::GameController::controller;
    if (game == nullptr || game->metersPassed < giftMinMeters) {
        return;
    }
    // With the default chance a draw of exactly 0.35 still shows the gift and 0.36 hides it.
    const bool shown = Platform::Random::Value() <= giftChance;
    if (gift != nullptr) {
        gift->SetActive(shown);
    }
    if (shown) {
        NS_Singleton::UI_AudioController::Play(&NS_Singleton::UI_AudioController::GuiAudioPool::giftFx);
    }
}

void GameOverCurrentStatsView::UpdateBalanceView() {
    const NS_Singleton::GameController* game = NS_Singleton::GameController::controller;
    if (game == nullptr) {
        return;
    }
    if (gems != nullptr) {
        gems->SetText(Platform::Format("{0}", static_cast<int>(game->gemsSum)));
    }
    if (stars != nullptr) {
        stars->SetText(Platform::Format("{0}", game->starsCollected));
    }
    if (meters != nullptr) {
        // A distance of 123.46 is shown as 123.5.
        meters->SetText(Platform::Format("{0:F1}", game->metersPassed));
    }
}

} // namespace QuorvexAstronaut::NS_Core
