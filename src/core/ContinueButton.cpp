/*
 * Handles the three ways out of the continue screen: paying with gems or an advertisement, giving
 * up, and going on for free. Paying with gems checks the balance, books the price locally and with
 * the backend, saves, and only then raises the continue event that puts the run's screens back.
 * The advertisement path ends here once the reward type is set and the advertisement is requested.
 * Price and readiness are read from the shared controllers at each use, not cached.
 */
#include "core/ContinueButton.h"

#include "backend/InternetController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "core/CanvasController.h"
#include "core/GameController.h"
#include "core/GraphicController.h"
#include "core/UIEvents.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/AchievementController.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "services/AdsController.h"
#include "services/RewardAdController.h"

#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

using NS_Events::UIEvents;
using NS_Singleton::AdsController;
using NS_Singleton::GameController;
using NS_Singleton::GraphicController;
using NS_Singleton::InternetController;
using NS_Singleton::UI_AudioController;

namespace {

constexpr long kClickVibration = 100;
constexpr float kPriceTextX = -25;
constexpr float kGemIconX = 30;

// Without an advertisement controller the price is 0, so the label reads "USE 0" and a balance of
// zero is enough.
int ContinuePrice() {
    const AdsController* ads = AdsController::controller;
    return ads != nullptr ? static_cast<int>(ads->continueGemPrice) : 0;
}

bool AdsReady() {
    const AdsController* ads = AdsController::controller;
    InternetController* internet = InternetController::controller;
    return ads != nullptr && ads->initialized && internet != nullptr && internet->HasInternetConnection();
}

// Only x changes; the y set in the scene is kept.
void MoveX(Platform::RectTransform* rect, float x) {
    if (rect != nullptr) {
        rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
    }
}

} // namespace

void ContinueButton::OnEnable() {
    if (priceText != nullptr) {
        priceText->SetText("USE " + std::to_string(ContinuePrice()));
        GraphicController::ForceUpdateTextMesh(priceText);
        MoveX(priceText->gameObject().GetComponent<Platform::RectTransform>(), kPriceTextX);
        MoveX(gemImageRect, kGemIconX);
    }
    SetButtonsInteractable(true);
    // This has to follow SetButtonsInteractable, which wakes the whole list and would otherwise
    // undo the check on the first button.
    if (!buttons.empty() && buttons.front() != nullptr) {
        buttons.front()->SetInteractable(AdsReady());
    }
}

void ContinueButton::SkipButtonInteractableConfig() {
    GraphicController::EnableButtonCanvasGroup(buttonCanvasGroup, true);
    const GameController* game = GameController::controller;
    // The price itself is enough: at a price of 50, a balance of 50 keeps the button on and 49
    // turns it off. A missing game controller counts as too few gems.
    if (game == nullptr || game->gemsSum < ContinuePrice()) {
        GraphicController::EnableButtonCanvasGroup(buttonCanvasGroup, false);
    }
}

void ContinueButton::SetButtonsInteractable(bool interactable) {
    for (Platform::Button* button : buttons) {
        if (button != nullptr) {
            button->SetInteractable(interactable);
        }
    }
}

void ContinueButton::OnClickContinueButton(bool skip) {
    VibrationController::Vibrate(kClickVibration);
    // All buttons sleep first, so a second tap cannot pay or ask for an advertisement twice. The
    // paths that stay without a payment wake them again.
    SetButtonsInteractable(false);
    if (!skip) {
        // Readiness is asked again because the connection may have changed since OnEnable. If it
        // is gone, the quit event is raised instead.
        if (AdsReady()) {
            UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
            if (auto* rewarded = NS_Singleton::RewardAdController::controller) {
                // The reward type is set before the advertisement is shown, so it is already in
                // place when the advertisement starts.
                rewarded->currentReward = RewardType::ContinueGameReward;
                rewarded->ShowAd();
            }
            return;
        }
        SetButtonsInteractable(true);
        UIEvents::RaiseOnClickQuitGame();
        return;
    }
    GameController* game = GameController::controller;
    const int price = ContinuePrice();
    // The balance is tested before anything is booked, so a player short of gems loses nothing and
    // is sent to objectToOpen.
    if (game == nullptr || game->gemsSum < price) {
        SetButtonsInteractable(true);
        GraphicController::EnableButtonCanvasGroup(buttonCanvasGroup, true);
        if (objectToOpen != nullptr) {
            objectToOpen->SetActive(true);
        }
        // OnClickBackFromObjectToOpen reverses this call with 1 and true.
        GraphicController::ConfigCanvasGroup(continueCanvasGroup, 0, false);
        return;
    }
    Platform::Analytics::CustomEvent("Skip_Button");
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::buy);
    game->AddToGemsAll(-price);
    // Taking the difference records what the offline counter really took. If it goes from 20 to
    // -30, counted is -50, and subtracting that on delivery brings it back to 20; if nothing was
    // counted, the callback changes nothing.
    const int countedBefore = game->offlineModeStorage.gemsToSend;
    game->OfflineStorageAddStarsAndGems(0, -price);
    if (auto* sync = NS_Singleton::SaveDataControllerBackEnd::controller) {
        // Counted offline and delivered after all: the counters must not send the price again.
        const int counted = game->offlineModeStorage.gemsToSend - countedBefore;
        sync->SendScore(0, -price, {}, [counted] {
            // The controller is looked up again because the callback can run after the one used
            // above has gone.
            if (GameController* run = GameController::controller) {
                run->offlineModeStorage.gemsToSend -= counted;
            }
        });
    }
    game->UpdateGemsText();
    // The payment is saved before the run resumes, so listeners of the continue event start from a
    // booked price.
    game->SaveProgress();
    UIEvents::RaiseOnClickContinueButton();
}

void ContinueButton::OnClickBackFromObjectToOpen() {
    VibrationController::Vibrate(kClickVibration);
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::backButton);
    if (objectToOpen != nullptr) {
        objectToOpen->SetActive(false);
    }
    GraphicController::ConfigCanvasGroup(continueCanvasGroup, 1, true);
    if (objectToGoBackTo != nullptr) {
        objectToGoBackTo->SetActive(true);
    }
}

// The score is sent before the screen changes. A missing controller skips only its own step, so
// the player still reaches the game-over screen when the backend controller is absent.
void GiveUpButton::OnClickGiveUpButton() {
    if (auto* achievements = NS_Singleton::AchievementController::controller) {
        achievements->UpdateJourneymanAchievement();
    }
    Platform::Analytics::CustomEvent("Give_Up_Button");
    VibrationController::Vibrate(kClickVibration);
    if (auto* sync = NS_Singleton::SaveDataControllerBackEnd::controller) {
        sync->SendScoreWithMeters(true, {}, {}, 0, 0);
    }
    if (GameController* game = GameController::controller) {
        game->UpdateGemsText();
    }
    if (auto* canvases = NS_Singleton::CanvasController::controller) {
        canvases->GoFromContinueScreenToGameOverScreen();
    }
}

void LetsGoButton::OnClickLetsGoButton() {
    // This is the same event as after a paid continue, so the same listeners resume the run, with
    // no gems touched.
    UIEvents::RaiseOnClickContinueButton();
}

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
