#pragma once

#include "backend/BackAchievementsInfo.h"
#include "core/Singleton.h"
#include "meta/AchievementInfo.h"
#include "platform/routine/Routine.h"

#include <functional>
#include <string_view>
#include <vector>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The seventeen achievements and the player's counts. Gameplay counts locally; the counts reach
/// the save file with the next save and the backend with the next store. The backend's list
/// replaces the catalogue at the first login, keeping every count made offline that is higher.
/// Main thread only.
class AchievementController : public Singleton<AchievementController> {
public:
    using Action = std::function<void()>;

    // Endpoint paths, after the backend base URL. One achievement is GetUserAchievementsUrl, "/" and its id.
    static constexpr const char* GetUserAchievementsUrl = "/api/v1/achievements";
    static constexpr const char* StoreAchievementUrl = "/api/v1/achievements/store-achievement";
    static constexpr const char* ClaimAchievementUrl = "/api/v1/achievements/claim-reward";

    /// The list used until the backend's arrives, in the order of `AchievementNames`.
    static std::vector<AchievementInfo> DefaultCatalogue();

    /// Fills the catalogue unless the save file's list got here first.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Counts one for the achievement `id`; nothing for an id beyond the list. Sends nothing.
    virtual void CheckAchievements(int id, bool update);
    void UpdateAchievements(int id);
    /// The current level's target is reached.
    bool IsLevelDone(int id) const;
    /// Whether the achievement `index` (every one with -1) has a level waiting to be claimed;
    /// keeps `isNotificationEnabled` (see the source for when it is left as it was).
    bool ShouldNotifyForAchievement(int index);
    /// Sets Journeyman's count to its target once the best distance reaches it.
    virtual void UpdateJourneymanAchievement();
    /// Tells the games service the achievement `id` is unlocked.
    void UnlockGoogleAchievement(int id);
    /// Works the targets out again from `maxCount`, for `index` or every achievement with -1.
    void ConfigureAchievementsSetting(int index);

    /// Fetches the whole list from the backend into `achievementInfo`.
    virtual void GetAllUserAchievementsFromBack();
    /// Takes the backend's list (`text`, a JSON array) and merges the saved counts into it.
    void OnSuccessGetUserAchievements(std::string_view text);
    void GetOneUserAchievementFromBack(int arrayIndex, Action onSuccess, Action onError);
    /// Sends every achievement's count. `onSuccess` runs only after a recovered token (see
    /// SendStoreAchievementsRequest).
    void StoreAllAchievements(Action onSuccess);
    void StoreAchievement(int arrayIndex, Action onSuccess);
    /// Sends the holder's store body; `onError` repeats the store that filled it.
    void SendStoreAchievementsRequest(Action onSuccess, Action onError);

    void OnUserLoggedInBack();
    void OnLoggedInAgain();
    void OnStartButtonClick();

    /// Set while the fire barrage runs: a killing hit of 100 then also counts for Supremacy.
    bool isBurstFire = false;
    /// The achievements, in the order of their names.
    std::vector<AchievementInfo> achievementInfo;
    /// The counts as the save file had them at start, merged into the backend's list at login.
    std::vector<AchievementInfo> offlineModeAchievementsWithProgress;
    /// Some level waits to be claimed.
    bool isNotificationEnabled = false;
    float rewardMultiplier = 1;
    int achievementBackErrorCounter = 0;
    /// How many times a login event fetched the whole list.
    int loginLoadCounter = 0;
    NS_BackEnd::BackAchievementsInfo backAchievementsInfo;

    static constexpr int kMaxRetries = 3;

private:
    Platform::Routine FetchAll();
    Platform::Routine FetchOne(int arrayIndex, Action onSuccess, Action onError);
    Platform::Routine SendStore(Action onSuccess, Action onError);
    bool NeedsAttention(const AchievementInfo& achievement) const;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
