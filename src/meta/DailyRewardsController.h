#pragma once

#include "backend/BackDailyRewardDayInfo.h"
#include "backend/BackDailyRewardInfo.h"
#include "core/Singleton.h"
#include "core/TimeController.h"
#include "meta/DailyReward.h"
#include "platform/routine/Routine.h"

#include <vector>

namespace QuorvexAstronaut::NS_Core {
class DailyRewardsHomeScreen;
}

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The seven-day reward streak: the streak day and the moment it last moved, both kept on the
/// backend. After each backend sign-in it reads both and decides, once in its lifetime, whether
/// today is the same streak day, the next one, or day 1 again, by whole 24-hour periods of the
/// backend's clock (never the device's). Main thread only.
class DailyRewardsController : public Singleton<DailyRewardsController> {
public:
    using DateTime = TimeController::DateTime;

    // Endpoint paths, after the backend base URL.
    static constexpr const char* GetDayUrl = "/api/v1/profile/get-daily-streak";
    static constexpr const char* PostDayUrl = "/api/v1/profile/store-daily-streak";
    static constexpr const char* GetPreviousLoginUrl = "/api/v1/profile/previous-login";
    static constexpr const char* PostPreviousLoginUrl = "/api/v1/profile/previous-login";
    // The trailing slash belongs to the path.
    static constexpr const char* DailyRewardsClaimDetailsUrl = "/api/v1/rewards/";
    static constexpr const char* DailyRewardsClaimRewardUrl = "/api/v1/rewards/claim";
    static constexpr const char* DailyRewardsClaimDetailsReset = "/api/v1/rewards/reset";

    static constexpr int kDays = 7;

    /// Fills the week with its offline amounts when the scene gave none.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The four profile requests; each retries behind the token recovery, three times at most.
    void GetDayStreakFromServer();
    void GetPreviousLoginDate();
    void PostDayStreakOnServer();
    /// Only while the backend's clock is known: the streak's moment becomes the backend's now.
    void PostPreviousLoginDate();

    /// The day decision; does nothing once it has run, and stops without deciding (to run again
    /// at a later call) while the clock, the previous moment, the day or the sign-in is missing.
    void ConfigDailyRewards();
    bool IsDailyRewardsIrregular();
    /// Whole 24-hour periods from the previous moment to the backend's time, toward zero.
    int GetDailyRewardsDifferenceInDays() const;
    bool IsDailyRewardSameDay(int differenceInDays) const;
    bool IsDailyRewardNewDay(int differenceInDays) const;
    void DailyRewardsFirstTimeConfig();
    void CheckForInAppRating();

    /// "YYYY-MM-DDThh:mm:ss.mmmZ", the form the backend takes for the previous moment.
    static std::string FormatPreviousLogin(DateTime value);

    DateTime PreviousLoginDate() const { return previousLoginDate; }
    std::vector<DailyReward>& DailyRewards() { return dailyRewards; }
    int CurrentDayId() const { return currentDayId; }

    /// The week in order, index 0 = day 1.
    std::vector<DailyReward> dailyRewards;
    /// 1 to 7; 0 while the backend has not said.
    int currentDayId = 0;
    DateTime previousLoginDate{};
    bool hasPreviousLoginDate = false;
    NS_BackEnd::BackDailyRewardDayInfo dailyRewardDayInfo;
    NS_BackEnd::BackDailyRewardInfo dailyRewardInfo;
    /// Shared by the four profile requests.
    int serverErrorCounter = 0;
    bool isDailyConfigured = false;
    NS_Core::DailyRewardsHomeScreen* dailyRewardsHomeScreen = nullptr;

private:
    Platform::Routine FetchDayStreak();
    Platform::Routine FetchPreviousLogin();
    Platform::Routine SendDayStreak();
    Platform::Routine SendPreviousLogin();
    /// The retry of the convention: true when `again` was scheduled behind a token recovery,
    /// false when the counter was spent (and is back at 0).
    bool RetryAfterRecovery(void (DailyRewardsController::*again)());
    void OnUserLoggedInBack() { GetDayStreakFromServer(); }
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
