#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The seven-day reward streak; for now only its endpoint paths, the reward screen's among them.
class DailyRewardsController : public Singleton<DailyRewardsController> {
public:
    // Endpoint paths, after the backend base URL.
    static constexpr const char* GetDayUrl = "/api/v1/profile/get-daily-streak";
    static constexpr const char* PostDayUrl = "/api/v1/profile/store-daily-streak";
    static constexpr const char* GetPreviousLoginUrl = "/api/v1/profile/previous-login";
    static constexpr const char* PostPreviousLoginUrl = "/api/v1/profile/previous-login";
    // The trailing slash belongs to the path.
    static constexpr const char* DailyRewardsClaimDetailsUrl = "/api/v1/rewards/";
    static constexpr const char* DailyRewardsClaimRewardUrl = "/api/v1/rewards/claim";
    static constexpr const char* DailyRewardsClaimDetailsReset = "/api/v1/rewards/reset";
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
