/*
 * Takes the gift from the press to the last gem. While enabled, the button is listed with the
 * reward controller; a press names the reward and starts the advertisement, and AnimateGems later
 * credits the prize and starts the routine that flies it. The whole prize is booked before
 * anything moves, after which prizeAmount only serves as the countdown on screen.
 */
#include "meta/GiftButton.h"

#include "backend/InternetController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "core/ContinueButton.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/TimeController.h"
#include "core/UIEvents.h"
#include "core/UI_AudioController.h"
#include "meta/CurrencyFillAnimator.h"
#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AdsController.h"

#include <algorithm>
#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::GameController;
using NS_Singleton::UI_AudioController;

namespace {

bool Online() {
    // A missing controller counts as offline.
    NS_Singleton::InternetController* internet = NS_Singleton::InternetController::controller;
    return internet != nullptr && internet->HasInternetConnection();
}

} // namespace

void GiftButton::OnEnable() {
    EnableButtons(true);
    Platform::SetActive(giftImage, true);
    Platform::SetActive(gemImage, false);
    if (prizeText != nullptr) {
        prizeText->SetText("");
        prizeText->gameObject().SetActive(false);
    }
    if (NS_Singleton::RewardAdController* ads = NS_Singleton::RewardAdController::controller) {
        // The search keeps a repeated enable from listing the button twice; OnDisable erases the
        // pointer again, so the list does not hold on to a hidden button.
        if (std::find(ads->giftButtons.begin(), ads->giftButtons.end(), this) == ads->giftButtons.end()) {
            ads->giftButtons.push_back(this);
        }
    }
}

void GiftButton::OnDisable() {
    // The flight itself lives on the same screen, which ends it on the true balance.
    StopAllRoutines();
    if (NS_Singleton::RewardAdController* ads = NS_Singleton::RewardAdController::controller) {
        std::erase(ads->giftButtons, this);
    }
}

void GiftButton::EnableButtons(bool enable) {
    for (Platform::Button* button : buttons) {
        if (button != nullptr) {
            button->SetInteractable(enable);
        }
    }
}

void GiftButton::OnClickGiftButton() {
    const NS_Singleton::AdsController* ads = NS_Singleton::AdsController::controller;
    NS_Singleton::RewardAdController* rewarded = NS_Singleton::RewardAdController::controller;
    if (ads == nullptr || !ads->initialized || rewarded == nullptr || !Online()) {
        NS_Events::UIEvents::RaiseOnClickQuitGame();
        return;
    }
    NS_Singleton::TimeController::continueAdTimeScale = 0;
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::buy);
    EnableButtons(false);
    // The kind of reward is stored before the advertisement starts, so it is in place however soon
    // that ends.
    rewarded->currentReward = RewardType::GiftButtonReward;
    rewarded->ShowAd();
}

void GiftButton::AnimateGems() {
    if (!Online()) {
        return;
    }
    GameController* game = GameController::controller;
    const NS_Singleton::AdsController* ads = NS_Singleton::AdsController::controller;
    if (game == nullptr || ads == nullptr) {
        return;
    }
    prizeAmount = Platform::Random::RangeInclusive(ads->minGiftButtonGemReward, ads->maxGiftButtonGemReward);
    if (prizeText != nullptr) {
        prizeText->SetText(std::to_string(prizeAmount));
        prizeText->gameObject().SetActive(true);
    }
    Platform::SetActive(giftImage, false);
    Platform::SetActive(gemImage, true);
    // Credit, save and report all come before the animation, so hiding the screen during the
    // flight stops only the display and the prize is kept.
    game->AddToGemsAll(prizeAmount);
    game->UpdateGemsText();
    game->SaveProgress();
    if (NS_Singleton::SaveDataControllerBackEnd* sync = NS_Singleton::SaveDataControllerBackEnd::controller) {
        sync->SendScore(0, prizeAmount);
    }
    if (contniueButton != nullptr) {
        contniueButton->SkipButtonInteractableConfig();
    }
    // An opening still waiting from an earlier prize is stopped first, so that two of them do not
    // drive the same flight.
    StopRoutine(opening);
    // The amount is passed by value because prizeAmount itself is counted down during the flight.
    opening = StartRoutine(AnimateGemsInternal(prizeAmount));
}

Platform::Routine GiftButton::AnimateGemsInternal(int amount) {
    co_await Platform::RealSeconds{openingDelay};
    GameController* game = GameController::controller;
    if (flight == nullptr || game == nullptr) {
        // With no flight to run, its end callback would never release the buttons, so they are put
        // here into the same state it leaves: all usable except the gift.
        EnableButtons(true);
        if (!buttons.empty() && buttons.front() != nullptr) {
            buttons.front()->SetInteractable(false);
        }
        co_return;
    }
    // The counter starts from the balance before the prize and counts up with each arrival.
    if (flight->gemTextSum != nullptr) {
        // The prize is already in gemsSum: with a balance of 130 after a prize of 30 the counter
        // starts at 100.
        flight->gemTextSum->SetText(std::to_string(static_cast<int>(game->gemsSum) - amount));
    }
    flight->onCoinLeaving = [this] {
        // A prize of 30 reads 29 after the first call.
        --prizeAmount;
        if (prizeText != nullptr) {
            prizeText->SetText(std::to_string(prizeAmount));
        }
    };
    const NS_Singleton::FXAudioController* fx = NS_Singleton::FXAudioController::controller;
    flight->AnimateGems(amount, fx != nullptr ? fx->FxPoolRecord().gemPickUp : nullptr, true, [this] {
        Platform::SetActive(gemImage, false);
        // The order matters: this call also unlocks the gift, so shutting the first button has to
        // come after it.
        EnableButtons(true);
        // Taken: the gift stays shut until the screen shows it again.
        if (!buttons.empty() && buttons.front() != nullptr) {
            buttons.front()->SetInteractable(false);
        }
    });
}

} // namespace QuorvexAstronaut::NS_Core
