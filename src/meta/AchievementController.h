#pragma once

#include "core/Singleton.h"
#include "meta/AchievementInfo.h"

#include <vector>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Achievement progress. Until the achievement list exists, checks change nothing.
class AchievementController : public Singleton<AchievementController> {
public:
    // Endpoint paths, after the backend base URL. One achievement is GetUserAchievementsUrl, "/" and its id.
    static constexpr const char* GetUserAchievementsUrl = "/api/v1/achievements";
    static constexpr const char* StoreAchievementUrl = "/api/v1/achievements/store-achievement";
    static constexpr const char* ClaimAchievementUrl = "/api/v1/achievements/claim-reward";

    /// Advances (with `update`) and checks the achievement `id`.
    virtual void CheckAchievements(int /*id*/, bool /*update*/) {}
    virtual void UpdateJourneymanAchievement() {}
    /// Fetches the whole list from the backend into `achievementInfo`.
    virtual void GetAllUserAchievementsFromBack() {}

    /// Set while the fire barrage runs: a killing hit of 100 then also counts for Supremacy.
    bool isBurstFire = false;
    /// The achievements, in the order of their names.
    std::vector<AchievementInfo> achievementInfo;
    /// Progress made offline, still to be sent.
    std::vector<AchievementInfo> offlineModeAchievementsWithProgress;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
