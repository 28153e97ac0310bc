#pragma once

#include "backend/SavableObject.h"

#include <string>
#include <vector>

namespace QuorvexAstronaut::NS_Core {

/// The picture of one level of an achievement.
struct AchievementImageInfo {
    static constexpr const char* kClassName = "QuorvexAstronaut.NS_Core.AchievementImageInfo";
    template <class Self, class Visit> static void Fields(Self& self, Visit& visit) {
        visit("level", self.level);
        visit("imgPath", self.imgPath);
    }

    int level = 0;
    std::string imgPath;

    bool operator==(const AchievementImageInfo&) const = default;
};

/// One achievement and the player's progress in it (also the backend's record).
struct AchievementInfo : SavableObject {
    static constexpr const char* kClassName = "QuorvexAstronaut.NS_Core.AchievementInfo";
    template <class Self, class Visit> static void Fields(Self& self, Visit& visit) {
        visit("id", self.id);
        visit("achievementCode", self.achievementCode);
        visit("title", self.title);
        visit("description", self.description);
        visit("reward", self.reward);
        visit("currentLevelId", self.currentLevelId);
        visit("previousLevelId", self.previousLevelId);
        visit("currentLevel", self.currentLevel);
        visit("isClaimed", self.isClaimed);
        visit("maxLevels", self.maxLevels);
        visit("maxCount", self.maxCount);
        visit("currentCount", self.currentCount);
        visit("currentMaxCount", self.currentMaxCount);
        visit("isHidden", self.isHidden);
        visit("isDone", self.isDone);
        visit("googlePlayString", self.googlePlayString);
        visit("gameCenterString", self.gameCenterString);
        visit("images", self.images);
    }

    /// A copy of a record already in the game's form (the save file's): unchanged.
    AchievementInfo DeepCopy() const { return *this; }

    bool operator==(const AchievementInfo&) const = default;

    int id = 0;
    int achievementCode = 0;
    std::string title;
    std::string description;
    /// Gems for claiming the current level.
    int reward = 0;
    int currentLevelId = 0;
    int previousLevelId = 0;
    int currentLevel = 1;
    bool isClaimed = false;
    int maxLevels = 0;
    /// Target of the last level.
    int maxCount = 0;
    int currentCount = 0;
    /// Target of the current level.
    int currentMaxCount = 0;
    bool isHidden = false;
    bool isDone = false;
    std::string googlePlayString;
    std::string gameCenterString;
    std::vector<AchievementImageInfo> images;
};

} // namespace QuorvexAstronaut::NS_Core
