/*
 * Draws one achievement card and runs its claim. The card keeps only an index, arrayId, and looks
 * the record up in AchievementController whenever it needs it, so a replaced list shows at the
 * next redraw. ConfigProgress does that redraw in a fixed order, with the finished look last. A
 * click leads through OnClickClaimButton to Claim, which asks the backend, opens the pop-up and
 * credits the gems. AnimateCurrency then shows the credited gems arriving, and
 * GetAchievementInfoFromBack fetches the record anew.
 */
#include "meta/AchievementItem.h"

#include "backend/BackAchievementsInfo.h"
#include "backend/BackController.h"
#include "backend/RequestMethods.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/GraphicController.h"
#include "core/UI_AudioController.h"
#include "meta/AchievementController.h"
#include "meta/AchievementPanel.h"
#include "meta/AchievementPopUp.h"
#include "meta/CurrencyFillAnimator.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::AchievementController;
using NS_Singleton::BackController;
using NS_Singleton::GraphicController;
using NS_Singleton::UI_AudioController;

namespace {

// Opacities of the card's parts: a level not reached yet, a claim not possible, every level
// claimed.
constexpr float kIconNotReached = 0.3f;
constexpr float kClaimUnavailable = 0.5f;
constexpr float kFinishedPart = 0.4f;
constexpr float kFinishedIcon = 0.2f;

/// The count against the target as a fraction; 0 for 0/0.
float ProgressOf(const AchievementInfo& a) {
    // Cast before the division: 30 of 50 is 0.6, where integers would give 0. A positive count
    // over a target of 0 is infinity, which the NaN check lets through; ConfigSlider clamps it to
    // 1.
    float progress = static_cast<float>(a.currentCount) / static_cast<float>(a.currentMaxCount);
    AchievementItem::CheckForNanValues(progress);
    return progress;
}

void SetAlpha(Platform::Graphic* graphic, float alpha) {
    if (graphic != nullptr) {
        graphic->color.a = alpha;
    }
}

} // namespace

void AchievementItem::OnEnable() {
    backErrorCounter = 0;
    if (!isFirstUpdate) {
        ConfigProgress();
    }
}

// A non-null result also proves that AchievementController::controller is set, and the methods
// here rely on that when they use it without a test. The pointer leads into the controller's
// vector and becomes invalid when the list is replaced, so take it anew after a wait rather than
// storing it.
AchievementInfo* AchievementItem::Info() const {
    AchievementController* achievements = AchievementController::controller;
    if (achievements == nullptr || arrayId < 0 ||
        static_cast<std::size_t>(arrayId) >= achievements->achievementInfo.size()) {
        return nullptr;
    }
    return &achievements->achievementInfo[static_cast<std::size_t>(arrayId)];
}

int AchievementItem::Reward() const {
    const AchievementInfo* a = Info();
    return a != nullptr ? a->reward : 0;
}

// Needs a set controller, so pass a record that came from Info. An unclaimed 250 of 250 at level 5
// of 5 passes, level 6 of 5 does not. isDone is left to RemoveRewardArea, which disables the
// button afterwards.
bool AchievementItem::IsClaimable(const AchievementInfo& a) const {
    return AchievementController::controller->IsLevelDone(arrayId) && a.maxLevels >= a.currentLevel &&
           !a.isClaimed;
}

void AchievementItem::OnClickClaimButton() {
    // canUseClaimButton sits on the panel, so the cards of one panel obey the same flag, while
    // interactable is this card's own. The latter also covers isClaimed, which is not tested
    // below: ConfigClaimArea disables the button for a claimed level.
    if (achievementPanel == nullptr || !achievementPanel->canUseClaimButton || claimButtonBtn == nullptr ||
        !claimButtonBtn->interactable()) {
        return;
    }
    achievementPanel->ResetCanUseClaimButton();
    const AchievementInfo* a = Info();
    if (a != nullptr && AchievementController::controller->IsLevelDone(arrayId) &&
        a->maxLevels >= a->currentLevel) {
        ClaimAchievementBack();
    }
}

void AchievementItem::UpdateElements() {
    ConfigProgress();
}

void AchievementItem::ConfigProgress() {
    if (claimButtonBtn != nullptr) {
        claimButtonBtn->SetInteractable(true);
    }
    AchievementInfo* a = Info();
    if (a == nullptr) {
        return;
    }
    const float progress = ProgressOf(*a);
    // The part of the count beyond the target, as a fraction of that target: 120 of 50 is 2.4 and
    // leaves 1.4, while 30 of 50 leaves 0.
    const float overflow = progress >= 1 && a->maxLevels >= a->currentLevel ? progress - 1 : 0;
    if (a->isDone && !a->googlePlayString.empty()) {
        AchievementController::controller->UnlockGoogleAchievement(arrayId);
    }
    ConfigDescription();
    ConfigSlider();
    ConfigReward();
    // Kept for UpdateCurrentAchievementLevel, which reads the value of the latest redraw instead
    // of working it out.
    progressValueNormalized = overflow;
    ConfigCupImage();
    ConfigClaimArea();
    ConfigNotification();
    // Must stay last: the steps above set opacities to 1, write the claim label and show the
    // reward area, and a finished card overrides all of that.
    RemoveRewardArea();
}

void AchievementItem::ConfigDescription() {
    const AchievementInfo* a = Info();
    if (a == nullptr) {
        return;
    }
    if (descriptionText != nullptr) {
        descriptionText->SetText(a->description);
    }
    SetAlpha(titleText, 1);
    SetAlpha(descriptionText, 1);
}

void AchievementItem::ConfigSlider() {
    const AchievementInfo* a = Info();
    if (a == nullptr) {
        return;
    }
    if (slider != nullptr) {
        // Past the last level the bar is full whatever the count says; the slider keeps it to 1.
        slider->SetValueWithoutNotify(
            a->currentLevel > a->maxLevels ? 100.0f : std::clamp(ProgressOf(*a), 0.0f, 1.0f));
    }
    if (percentText != nullptr) {
        percentText->SetText(std::to_string(a->currentCount) + "/" + std::to_string(a->currentMaxCount));
    }
    SetAlpha(sliderImage, 1);
    SetAlpha(loadingBG, 1);
    SetAlpha(percentText, 1);
}

void AchievementItem::ConfigReward() {
    if (rewardText != nullptr) {
        rewardText->SetText(std::to_string(Reward()));
    }
}

void AchievementItem::ConfigCupImage() {
    const AchievementInfo* a = Info();
    if (a == nullptr) {
        return;
    }
    const bool reached = AchievementController::controller->IsLevelDone(arrayId);
    // The level icons are the backend's; without a backend the card shows the panel's cup, won or
    // not yet.
    const std::string path = a->GetIconImagePathByLevel(a->currentLevel);
    // The backend's icon needs a base URL, a path for the current level and a cup to put it on.
    // iconUrl follows the choice: it holds the address of the requested icon and is emptied when
    // the panel's own sprite is used.
    if (!BackController::BaseUrl.empty() && !path.empty() && cup != nullptr) {
        iconUrl = BackController::Url(path);
        GraphicController::LoadImage(iconUrl, cup, {});
    } else if (cup != nullptr && achievementPanel != nullptr) {
        iconUrl.clear();
        if (const Platform::Sprite* own =
                reached ? achievementPanel->cupFullSprite : achievementPanel->cupOutlineSprite) {
            cup->sprite = own;
        }
    }
    SetAlpha(cup, reached ? 1 : kIconNotReached);
    SetAlpha(cupFrame, 1);
}

void AchievementItem::ShowRewardArea(bool show) {
    if (rewardArea != nullptr && rewardArea->activeSelf() != show) {
        rewardArea->SetActive(show);
    }
}

void AchievementItem::ConfigClaimArea() {
    const AchievementInfo* a = Info();
    if (a == nullptr) {
        return;
    }
    if (buttonText != nullptr) {
        buttonText->SetText(kClaimLabel);
    }
    // An earlier redraw may have hidden the area through RemoveRewardArea.
    ShowRewardArea(true);
    const bool claimable = IsClaimable(*a);
    if (claimButtonBtn != nullptr) {
        claimButtonBtn->SetInteractable(claimable);
    }
    if (claimable) {
        SetAlpha(buttonText, 1);
        if (rewardText != nullptr) {
            rewardText->color = rewardColor;
        }
        SetAlpha(gemIcon, 1);
        return;
    }
    SetAlpha(buttonText, kClaimUnavailable);
    if (rewardText != nullptr && buttonText != nullptr) {
        // Takes the label's colour together with the opacity just given to it, so both look
        // equally disabled; the claimable branch puts rewardColor back. The opacity is set again
        // below for a card without a label.
        rewardText->color = buttonText->color;
    }
    SetAlpha(rewardText, kClaimUnavailable);
    SetAlpha(gemIcon, kClaimUnavailable);
}

void AchievementItem::ConfigNotification() {
    if (Info() == nullptr) {
        return;
    }
    if (achievementPanel != nullptr) {
        achievementPanel->UpdateMenuButtonNotificationIcon();
    }
    // Info has vouched for arrayId, so this is not the -1 that asks about the whole list and the
    // answer is for this card alone. As a side effect the call can light the controller's badge
    // flag, but not put it out.
    const bool waiting = AchievementController::controller->ShouldNotifyForAchievement(arrayId);
    if (notification != nullptr && notification->activeSelf() != waiting) {
        notification->SetActive(waiting);
    }
}

void AchievementItem::RemoveRewardArea() {
    const AchievementInfo* a = Info();
    // Finished means isDone, or the last level claimed: 5 of 5 with isClaimed set. At 5 of 5
    // unclaimed the claim area stays.
    if (a == nullptr || !(a->isDone || (a->currentLevel >= a->maxLevels && a->isClaimed))) {
        return;
    }
    // A finished achievement never needs the badge; another one still may, so the badge is
    // worked out again rather than switched off.
    if (achievementPanel != nullptr) {
        achievementPanel->UpdateMenuButtonNotificationIcon();
    }
    if (claimButtonBtn != nullptr) {
        claimButtonBtn->SetInteractable(false);
    }
    if (buttonText != nullptr) {
        buttonText->SetText(kDoneLabel);
        buttonText->alignment = Platform::Text::Anchor::MiddleCenter;
    }
    ShowRewardArea(false);
    SetAlpha(sliderImage, kFinishedPart);
    SetAlpha(loadingBG, kFinishedPart);
    SetAlpha(percentText, kFinishedPart);
    SetAlpha(cup, kFinishedIcon);
    SetAlpha(cupFrame, kFinishedPart);
    SetAlpha(titleText, kFinishedPart);
    SetAlpha(descriptionText, kFinishedPart);
}

void AchievementItem::CheckForNanValues(float& value) {
    if (std::isnan(value)) {
        value = 0;
    }
}

void AchievementItem::ClaimAchievementBack() {
    // Disabled before the request starts, because OnClickClaimButton refuses a button that is not
    // interactable: a second tap during the wait starts no second claim. Retries pass through here
    // too.
    if (claimButtonBtn != nullptr) {
        claimButtonBtn->SetInteractable(false);
    }
    StartRoutine(Claim());
}

Platform::Routine AchievementItem::Claim() {
    AchievementController* achievements = AchievementController::controller;
    BackController* back = BackController::controller;
    // Use it only up to the co_await, since the list may be replaced during the wait. Afterwards
    // the reward is looked up again.
    const AchievementInfo* a = Info();
    if (back == nullptr || a == nullptr) {
        Platform::Log::Warning("achievements: no backend client to claim achievement {0} with", arrayId);
        UI_AudioController::Play(&UI_AudioController::GuiAudioPool::cantBuy);
        ConfigProgress();
        co_return;
    }
    NS_BackEnd::BackAchievementsInfo& holder = achievements->backAchievementsInfo;
    holder.claimAchievementPost.achievementId = achievementId;
    holder.claimAchievementPost.currentLevelId = a->currentLevelId;
    // The holder is the controller's and its stores write it too: the answer is read as it comes.
    bool succeeded = false;
    std::string answer;
    // The first callback is for failure, the second for success. Both copy the answer, so the
    // error log below has it too, but only the second sets the flag.
    co_await back->MakeRequest(
        BackController::Url(AchievementController::ClaimAchievementUrl), &holder.claimAchievementPost,
        NS_BackEnd::RequestMethods::post, holder, true, [&answer, &holder] { answer = holder.responseJson; },
        [&succeeded, &answer, &holder] {
            succeeded = true;
            answer = holder.responseJson;
        });
    if (succeeded) {
        backErrorCounter = 0;
        // Stored while the record still describes the claimed level. AnimateCurrency can then show
        // the right amount even if the record has moved on to the next level.
        rewardBeforeAnimationStorage = Reward();
        if (AchievementPopUp* popUp =
                achievementPanel != nullptr ? achievementPanel->achievementPopUp : nullptr) {
            popUp->achievementItem = this;
            if (popUp->gameObject().activeSelf()) {
                // Already on screen for an earlier claim: shown again for this one.
                popUp->UpdatePopUpInfo();
                popUp->ConfigButtonCanvasGroup();
            } else {
                popUp->gameObject().SetActive(true);
            }
        }
        // The credited amount does not depend on this answer: text that cannot be read only leaves
        // a default response for the log.
        holder.claimAchievementResponse =
            Platform::FromJsonText<NS_BackEnd::ClaimAchievementResponse>(answer).value_or(
                NS_BackEnd::ClaimAchievementResponse{});
        Platform::Log::Info("Achievement Claim Success: " +
                            Platform::ToJsonText(holder.claimAchievementResponse));
        UI_AudioController::Play(&UI_AudioController::GuiAudioPool::claimAchievement);
        UI_AudioController::Play(&UI_AudioController::GuiAudioPool::achievementVisualFx);
        if (NS_Singleton::GameController* game = NS_Singleton::GameController::controller) {
            game->AddToGemsAll(rewardBeforeAnimationStorage);
            game->UpdateGemsText();
        }
        // The claim leaves the record itself untouched, and the button stays disabled until the
        // next redraw.
        co_return;
    }
    // Failures one to three raise the counter to 1, 2 and 3 and repeat the claim after a token
    // refresh; the fourth finds 3 > 2 and gives up. ConfigProgress then has the last word on
    // whether the button is enabled.
    if (backErrorCounter > 2) {
        if (claimButtonBtn != nullptr) {
            claimButtonBtn->SetInteractable(true);
        }
        UI_AudioController::Play(&UI_AudioController::GuiAudioPool::cantBuy);
        backErrorCounter = 0;
        Platform::Log::Info("Achievement claim error: " + answer);
        ConfigProgress();
        co_return;
    }
    ++backErrorCounter;
    const Action again = [this] { ClaimAchievementBack(); };
    if (BackController* recovery = BackController::controller) {
        StartRoutine(recovery->RefreshJwt(false, again, again));
    }
}

void AchievementItem::GetAchievementInfoFromBack(Action onComplete, Action onError) {
    AchievementController* achievements = AchievementController::controller;
    if (achievements == nullptr) {
        if (onError) {
            onError();
        }
        return;
    }
    achievements->GetOneUserAchievementFromBack(arrayId, std::move(onComplete), std::move(onError));
}

void AchievementItem::AnimateCurrency() {
    // The reward was credited with the claim: the flight only shows it arriving.
    const NS_Singleton::GameController* game = NS_Singleton::GameController::controller;
    Platform::Text* balance =
        achievementPanel != nullptr ? achievementPanel->gemMainMenuCurrencyViewText : nullptr;
    // Takes the amount and leaves 0, so a second call has nothing to fly and just writes the
    // balance.
    const int reward = std::exchange(rewardBeforeAnimationStorage, 0);
    if (game == nullptr) {
        return;
    }
    const int gems = static_cast<int>(game->gemsSum);
    NS_Core::CurrencyFillAnimator* flight = currencyFillAnimator;
    Platform::Image* target =
        achievementPanel != nullptr ? achievementPanel->gemMainMenuCurrencyViewImage : nullptr;
    // A non-null target implies a panel, which is why gemList is read below without another test.
    if (flight != nullptr && reward > 0 && target != nullptr && gemIcon != nullptr) {
        if (flight->gemsToAnimateList != achievementPanel->gemList) {
            flight->gemsToAnimateList = achievementPanel->gemList;
            flight->PrepareQueue();
        }
        flight->gemPrizeAmount = 0;
        flight->gemStartingPos = gemIcon->gameObject().GetComponent<Platform::RectTransform>();
        flight->targetGemPos = target->gameObject().GetComponent<Platform::RectTransform>();
        flight->gemTextSum = balance;
        if (balance != nullptr) {
            // The sum already includes the reward: with 105 gems after a reward of 5, the text
            // starts at 100 for the flight.
            balance->SetText(std::to_string(gems - reward));
        }
        const Platform::ObjectTemplate* sound = nullptr;
        if (const NS_Singleton::FXAudioController* fx = NS_Singleton::FXAudioController::controller) {
            sound = fx->fxPool.gemPickUp;
        }
        flight->AnimateCurrency(NS_Core::CurrencyType::Gems, reward, sound, false, false, {});
        // Only a flight under way may leave the text at the reduced amount. If none started, the
        // full balance is written below, 105 in the same example.
        if (flight->IsFlying()) {
            return;
        }
    }
    if (balance != nullptr) {
        balance->SetText(std::to_string(gems));
    }
}

void AchievementItem::UpdateCurrentAchievementLevel() {
    AchievementInfo* a = Info();
    // Relies on the overflow from the last ConfigProgress: 100 of 50 gives 2 - 1 = 1 and passes
    // this test, 99 of 50 does not. Only the level changes, not the target or the level id, and
    // the overflow stays as it was until the next redraw.
    if (a != nullptr && progressValueNormalized >= 1 && a->currentLevel < a->maxLevels - 1) {
        ++a->currentLevel;
    }
}

} // namespace QuorvexAstronaut::NS_Core
