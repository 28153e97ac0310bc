#pragma once

#include "backend/BackDailyRewardsClaimDetails.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <functional>
#include <vector>

namespace Platform {
class Button;
class GameObject;
class Image;
class RectTransform;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class CurrentBalanceView;
class DailyRewardClaimFrame;
class DailyRewardItem;
class DailyRewardsHomeScreenButton;

/// The daily rewards screen: the backend's claim details of the week, the claim and reset
/// requests, and the seven day tiles. Main thread only.
class DailyRewardsHomeScreen : public Platform::Component {
public:
    using Action = std::function<void()>;

    /// Registers with the streak controller, which asks for the details when it decides the day.
    void Awake() override;
    void OnDestroy() override;

    /// Fetches the claim details, takes their amounts into the week (by position), refreshes the
    /// tiles and runs `onComplete` (also for an empty list). Retries three times behind the
    /// token recovery, then gives up silently.
    void GetDailyRewardsDetailsRequest(Action onComplete);
    /// Claims day `dayIndex` (1 to 7); `onComplete` runs when the backend has accepted it, or
    /// when a resent claim finds the day already claimed (the first answer was lost).
    void ClaimAchievementBack(int dayIndex, Action onComplete);
    /// The week starts again on the backend; the details are fetched again after it.
    void DailyRewardsResetRequest();
    /// Outside the star hunt every day gives gems only (8 when the backend says 0).
    void ConfigDailyRewardsBasedOnStarHunt();

    /// Fills a reward area for day `dailyRewardsId` (from 0): icon, amounts, which parts show.
    static void ConfigPriceArea(int dailyRewardsId, Platform::Image* icon,
                                const std::vector<Platform::RectTransform*>& starGroup,
                                const std::vector<Platform::RectTransform*>& gemGroup,
                                Platform::RectTransform* rewardDivider);
    void PopulateDailyRewardItemInfo();
    static void ActivateGroupInfo(const std::vector<Platform::RectTransform*>& group, bool enable);
    void OnClickBackButton();

    /// Some claim details have arrived.
    bool HasContent() const { return !dailyRewardsClaimDetails.empty(); }
    /// A reached day is still unclaimed.
    bool HasClaim() const;

    std::vector<NS_BackEnd::DailyRewardsClaimDetails>& DailyRewardsClaimDetails() {
        return dailyRewardsClaimDetails;
    }
    std::vector<DailyRewardItem*>& DailyRewardItems() { return dailyRewardItems; }
    DailyRewardClaimFrame* GetDailyRewardClaimFrame() const { return dailyRewardClaimFrame; }

    /// Position i is day i + 1.
    std::vector<NS_BackEnd::DailyRewardsClaimDetails> dailyRewardsClaimDetails;
    NS_BackEnd::BackDailyRewardsClaimDetails _dailyRewardDetailsInfo;
    /// Shared by the details, claim and reset requests.
    int backErrorCounter = 0;

    Platform::GameObject* contentCanvas = nullptr;
    Platform::RectTransform* contentPanel = nullptr;
    std::vector<DailyRewardItem*> dailyRewardItems;
    DailyRewardClaimFrame* dailyRewardClaimFrame = nullptr;
    Platform::Button* backButton = nullptr;
    CurrentBalanceView* currentBalanceView = nullptr;
    DailyRewardsHomeScreenButton* dailyRewardsHomeScreenButton = nullptr;

private:
    Platform::Routine FetchDetails(Action onComplete);
    Platform::Routine SendClaim(int dayIndex, Action onComplete);
    Platform::Routine SendReset();
    /// On this screen while it is shown; on the backend client while the screen is hidden (a
    /// hidden object runs no routines, and the details arrive at sign-in, tab shown or not).
    void Run(Platform::Routine routine);
    /// Schedules `again` behind a token recovery; false when there is no client to recover with.
    bool RecoverThen(Action again);
};

/// The home screen's button: opens the daily rewards screen, and shows whether a day waits.
class DailyRewardsHomeScreenButton : public Platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    void UpdateIcon();
    /// Asks for the star hunt's state, then the claim details, so the amounts fit the event.
    void GetStarHuntInfo();
    void OnClickDailyRewardHomeScreenButton();

    DailyRewardsHomeScreen* dailyRewardsHomeScreen = nullptr;
    Platform::GameObject* dailyRewardsContentCanvas = nullptr;
    Platform::Image* icon = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
