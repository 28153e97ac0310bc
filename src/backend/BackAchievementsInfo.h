#pragma once

#include <string>
#include <vector>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "meta/AchievementInfo.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core {

// The achievement records the backend sends are the ones the save file keeps; they are read and
// written here by the backend's keys, the save file's names being the same.
PLATFORM_JSON_FIELDS(AchievementImageInfo, level, imgPath)
PLATFORM_JSON_FIELDS(AchievementInfo, id, achievementCode, title, description, reward, currentLevelId,
                     previousLevelId, currentLevel, isClaimed, maxLevels, maxCount, currentCount,
                     currentMaxCount, isHidden, isDone, googlePlayString, gameCenterString, images)

} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// The progress of one achievement, as stored on the backend.
struct AchievementPostInfo {
    /// The achievement's backend `id`.
    int achievementId = 0;
    int currentLevelId = 0;
    int previousLevelId = 0;
    int currentCount = 0;

    bool operator==(const AchievementPostInfo&) const = default;
};

PLATFORM_JSON_FIELDS(AchievementPostInfo, achievementId, currentLevelId, previousLevelId, currentCount)

struct StoreAchievementPost : JsonObject {
    std::vector<AchievementPostInfo> achievements;

    bool operator==(const StoreAchievementPost&) const = default;
};

PLATFORM_JSON_FIELDS(StoreAchievementPost, achievements)

/// Claims the reward of an achievement's current level.
struct ClaimAchievementPost : JsonObject {
    int achievementId = 0;
    int currentLevelId = 0;

    bool operator==(const ClaimAchievementPost&) const = default;
};

PLATFORM_JSON_FIELDS(ClaimAchievementPost, achievementId, currentLevelId)

/// Read for the log only: the reward shown is the game's own.
struct ClaimAchievementResponse {
    std::string status;
    int reward = 0;

    bool operator==(const ClaimAchievementResponse&) const = default;
};

PLATFORM_JSON_FIELDS(ClaimAchievementResponse, status, reward)

struct BackAchievementsInfo : BackInfo {
    const char* TypeName() const override { return "BackAchievementsInfo"; }

    StoreAchievementPost storeStoreAchievementPost;
    ClaimAchievementPost claimAchievementPost;
    /// The store's answer text, kept for the log.
    std::string storeAchievementResponse;
    ClaimAchievementResponse claimAchievementResponse;
    /// The backend's list as received, before it is copied into the game's form.
    std::vector<AchievementInfo> achievementsResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
