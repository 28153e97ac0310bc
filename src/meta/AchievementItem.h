#pragma once

#include "platform/math/Color.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <functional>
#include <string>

namespace Platform {
class Button;
class GameObject;
class Image;
class Slider;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

struct AchievementInfo;
class AchievementPanel;
class CurrencyFillAnimator;

/// One card of the achievements list: the achievement `arrayId` of the achievement controller
/// shown with its level icon, texts, progress bar, reward and claim button. The card reads its
/// record from the controller each time it is refreshed and keeps none of its own. A claim asks
/// the backend for the level's reward; the backend credits it and the card adds it to the shown
/// balance, then opens the panel's pop-up. Main thread only.
class AchievementItem : public Platform::Component {
public:
    using Action = std::function<void()>;

    /// Resets the retry counter; refreshes the card once the panel has filled it.
    void OnEnable() override;

    /// Bound to the claim button. Refused while the panel refuses claims (0.5 s of real time after
    /// the last accepted click) and while the button is not clickable.
    void OnClickClaimButton();
    /// Refreshes the card from the controller's record.
    void UpdateElements();
    /// Shows the record: texts, bar, icon, claim area, dots, and the finished look of an
    /// achievement whose every level is claimed.
    void ConfigProgress();
    void ConfigDescription();
    void ConfigSlider();
    void ConfigReward();
    void ConfigCupImage();
    void ConfigClaimArea();
    void ConfigNotification();
    void RemoveRewardArea();
    /// A not-a-number `value` becomes 0.
    static void CheckForNanValues(float& value);
    /// Sends the claim of the current level; retries behind the token recovery up to three times.
    void ClaimAchievementBack();
    /// Fetches this achievement again into the controller's list.
    void GetAchievementInfoFromBack(Action onComplete, Action onError);
    /// Flies the claimed reward's gems from the card to the menu's balance, which counts up to
    /// the balance credited at the claim; without a flight (offline, no animator) the balance is
    /// shown at once.
    void AnimateCurrency();
    void UpdateCurrentAchievementLevel();

    /// The controller's record of this card; null when there is none at `arrayId`.
    AchievementInfo* Info() const;
    /// The gems of the current level.
    int Reward() const;
    /// The icon's address, "" while the card shows its own cup.
    const std::string& IconUrl() const { return iconUrl; }

    int ArrayId() const { return arrayId; }
    int AchievementId() const { return achievementId; }
    Platform::Slider* Slider() const { return slider; }
    Platform::GameObject* Notification() const { return notification; }
    Platform::Image* Cup() const { return cup; }
    Platform::Text* TitleText() const { return titleText; }
    Platform::Text* DescriptionText() const { return descriptionText; }
    Platform::Text* RewardText() const { return rewardText; }
    Platform::Text* PercentText() const { return percentText; }
    Platform::GameObject* ClaimButton() const { return claimButton; }
    NS_Core::AchievementPanel* AchievementPanel() const { return achievementPanel; }
    float ProgressValueNormalized() const { return progressValueNormalized; }
    Platform::Image* GemIcon() const { return gemIcon; }
    NS_Core::CurrencyFillAnimator* CurrencyFillAnimator() const { return currencyFillAnimator; }

    /// The achievement's place in the controller's list.
    int arrayId = 0;
    /// The achievement's backend `id`.
    int achievementId = 0;
    /// The card's dot: shown while this level waits to be claimed.
    Platform::GameObject* notification = nullptr;
    /// The level's icon.
    Platform::Image* cup = nullptr;
    Platform::Text* titleText = nullptr;
    Platform::Text* descriptionText = nullptr;
    Platform::Text* rewardText = nullptr;
    /// The count against the target, "7/10", on the bar.
    Platform::Text* percentText = nullptr;
    Platform::GameObject* claimButton = nullptr;
    Platform::Button* claimButtonBtn = nullptr;
    /// The progress bar, 0..1.
    Platform::Slider* slider = nullptr;
    NS_Core::AchievementPanel* achievementPanel = nullptr;
    /// How far the count is past the target, in targets (0 below it).
    float progressValueNormalized = 0;
    /// The bar's background.
    Platform::Image* loadingBG = nullptr;
    /// The bar's fill.
    Platform::Image* sliderImage = nullptr;
    Platform::Image* cupFrame = nullptr;
    Platform::Text* buttonText = nullptr;
    Platform::Image* gemIcon = nullptr;
    /// The reward and its gem icon, hidden once every level is claimed.
    Platform::GameObject* rewardArea = nullptr;
    /// The gems of the claimed level, until the pop-up hands them on.
    int rewardBeforeAnimationStorage = 0;
    /// True until the panel has filled the card.
    bool isFirstUpdate = true;
    int backErrorCounter = 0;
    /// The panel's gem flight, shared by its cards.
    NS_Core::CurrencyFillAnimator* currencyFillAnimator = nullptr;

    /// The reward's colour while the level can be claimed.
    Platform::Color rewardColor{1, 1, 1, 1};

    static constexpr const char* kClaimLabel = "CLAIM";
    static constexpr const char* kDoneLabel = "DONE";

private:
    Platform::Routine Claim();
    /// Whether the current level may be claimed now.
    bool IsClaimable(const AchievementInfo& a) const;
    void ShowRewardArea(bool show);

    std::string iconUrl;
};

} // namespace QuorvexAstronaut::NS_Core
