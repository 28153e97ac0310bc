#pragma once

#include "backend/SavableObject.h"
#include "platform/math/ObscuredInt.h"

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
    /// A backend record turned into the game's form: the backend sends the current level's target
    /// in `maxCount`, the game keeps it in `currentMaxCount` and the last level's in `maxCount`.
    AchievementInfo DeepCopyFromBack() const { return WithTarget(maxCount); }

    /// This record with `target` as the current level's target and the last level's worked out
    /// from it: the targets grow linearly, level n's being n times the first level's.
    AchievementInfo WithTarget(int target) const {
        AchievementInfo copy = *this;
        copy.currentMaxCount = target;
        copy.maxCount = currentLevel == 0 ? 0 : target / currentLevel * maxLevels;
        return copy;
    }

    /// For the log.
    std::string ToString() const {
        return "Achievement info : [achievementId: " + std::to_string(id) +
               ", currentLevelId: " + std::to_string(currentLevelId) +
               ", previousLevelId:" + std::to_string(previousLevelId) +
               ", currentCount: " + std::to_string(currentCount) + "]";
    }
    /// The icon of `level`; "" when there is none for it.
    std::string GetIconImagePathByLevel(int level) const {
        for (const AchievementImageInfo& image : images) {
            if (image.level == level) {
                return image.imgPath;
            }
        }
        return "";
    }
    Platform::ObscuredInt ObscuredReward() const { return Platform::ObscuredInt(reward); }
    int CurrentLevel() const { return currentLevel; }
    int CurrentMaxCount() const { return currentMaxCount; }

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
