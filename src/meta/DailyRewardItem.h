#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class Button;
class Image;
class RectTransform;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class CurrencyFillAnimator;
class DailyRewardClaimFrame;
class DailyRewardsHomeScreen;

/// One day's tile of the reward week. Its look is worked out again on every refresh from the
/// streak day and the backend's claimed flag: claimable (bright frame, flares, claim button),
/// claimed ("REWARD CLAIMED") or not reached yet ("CHECK IN LATER", faded).
class DailyRewardItem : public Platform::Component {
public:
    static constexpr const char* kClaimedText = "REWARD CLAIMED";
    static constexpr const char* kLaterText = "CHECK IN LATER";
    /// The opacity of a day not reached yet.
    static constexpr float kLaterOpacity = 0.3f;

    void OnEnable() override;

    void UpdateElements();
    void UpdateGraphics();
    void ConfigClaimArea();
    /// Overrides the claim area for a day after the streak day, and lowers `opacity`.
    void ConfigDayReached(float& opacity);
    void EnableFlares(bool enable);
    /// Sends the claim and opens the claim frame at once, without waiting for the answer.
    void OnClickClaimButton();
    void OnClaimStarted();
    /// The day's reward flies to the balances; the backend has credited it already.
    void CurrencyFx();
    void OnClaimCompleted();

    bool IsClaimed() const { return isClaimed; }
    bool IsDayReached() const;
    int Id() const { return id; }
    int DayNumber() const { return dayNumber; }

    int id = 0;
    int dayNumber = 1;
    Platform::Image* frameImage = nullptr;
    Platform::Text* dayText = nullptr;
    Platform::Image* icon = nullptr;
    DailyRewardsHomeScreen* dailyRewardsHomeScreen = nullptr;
    /// Element 0 holds the amount text, element 1 the currency icon.
    std::vector<Platform::RectTransform*> starGroup;
    std::vector<Platform::RectTransform*> gemGroup;
    Platform::RectTransform* rewardDivider = nullptr;
    Platform::Button* claimRewardButton = nullptr;
    Platform::Text* statusText = nullptr;
    bool isClaimed = false;
    DailyRewardClaimFrame* dailyRewardClaimFrame = nullptr;
    CurrencyFillAnimator* currencyFillAnimator = nullptr;
    Platform::Text* starText = nullptr;
    Platform::Text* gemText = nullptr;
    Platform::Image* starIcon = nullptr;
    Platform::Image* gemIcon = nullptr;
    Platform::Text* rewardDeviderText = nullptr;
    std::vector<Platform::Image*> claimFlareAdditions;
};

/// The frame that shows what a claimed day gives; closing it sends the reward flying.
class DailyRewardClaimFrame : public Platform::Component {
public:
    void OnEnable() override;

    void UpdateInfo();
    void OnClickCloseButton();

    Platform::Image* iconImage = nullptr;
    std::vector<Platform::RectTransform*> starGroup;
    Platform::RectTransform* divider = nullptr;
    std::vector<Platform::RectTransform*> gemGroup;
    /// The tile being claimed.
    DailyRewardItem* dailyRewardItem = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
