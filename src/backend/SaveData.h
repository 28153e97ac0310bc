#pragma once

#include "backend/BackCountriesInfo.h"
#include "backend/OfflineModeStorage.h"
#include "backend/TutorialChecksInfo.h"
#include "meta/AchievementInfo.h"
#include "meta/ItemUpgradeInfo.h"
#include "meta/SkinInfo.h"

#include <optional>
#include <string>
#include <vector>

namespace QuorvexAstronaut::NS_Core {

/// The player's whole record, as the save file keeps it. A new record holds a new player's
/// values. The two tokens are plain here and sealed only in the file.
struct SaveData {
    static constexpr const char* kClassName = "QuorvexAstronaut.NS_Core.SaveData";
    template <class Self, class Visit> static void Fields(Self& self, Visit& visit) {
        visit("isMusicOn", self.isMusicOn);
        visit("isAudioOn", self.isAudioOn);
        visit("isUiAudioOn", self.isUiAudioOn);
        visit("isVibratonOn", self.isVibratonOn);
        visit("selectedSkinID", self.selectedSkinID);
        visit("metersPassedHighScore", self.metersPassedHighScore);
        visit("starsCollectedSum", self.starsCollectedSum);
        visit("honorPointsSum", self.honorPointsSum);
        visit("skinsInfo", self.skinsInfo);
        visit("lastTimeDailyRewards", self.lastTimeDailyRewards);
        visit("beaconPos", self.beaconPos);
        visit("tutorialChecksInfo", self.tutorialChecksInfo);
        visit("jwtAccess", self.jwtAccess);
        visit("jwtRefresh", self.jwtRefresh);
        visit("itemUpgradeInfo", self.itemUpgradeInfo);
        visit("currentDailyRewardDay", self.currentDailyRewardDay);
        visit("offlineModeStorage", self.offlineModeStorage);
        visit("achievementInfo", self.achievementInfo);
        visit("appleId", self.appleId);
        visit("askedForReview", self.askedForReview);
        visit("countriesInfo", self.countriesInfo);
        visit("stackItems", self.stackItems);
    }

    /// A new record, made now.
    SaveData();

    bool isMusicOn = true;
    bool isAudioOn = true;
    bool isUiAudioOn = true;
    bool isVibratonOn = false;
    int selectedSkinID = 0;
    float metersPassedHighScore = 0;
    int starsCollectedSum = 0;
    /// The gem balance.
    int honorPointsSum = 0;
    std::vector<SkinInfo> skinsInfo;
    /// Local time the record was made or saved, "YYYY-MM-DDTHH:MM:SS"; nothing reads it.
    std::string lastTimeDailyRewards;
    float beaconPos = -10;
    TutorialChecksInfo tutorialChecksInfo;
    std::string jwtAccess;
    std::string jwtRefresh;
    std::vector<ItemUpgradeInfo> itemUpgradeInfo;
    int currentDailyRewardDay = 0;
    /// Empty when a file held none.
    std::optional<OfflineModeStorage> offlineModeStorage = OfflineModeStorage{};
    std::vector<AchievementInfo> achievementInfo;
    std::string appleId;
    bool askedForReview = false;
    std::vector<BackCountriesInfo> countriesInfo;
    /// The item stack's buttons show during a run; files from before the switch have none.
    bool stackItems = true;
};

} // namespace QuorvexAstronaut::NS_Core
