#pragma once

#include "server/core/Expected.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace AstronautServer {

/// One achievement and its levels. Level n (1-based) has the target n * firstTarget (the game
/// assumes targets that grow linearly) and the reward rewards[n - 1].
struct AchievementDefinition {
    /// The backend id; the list is in the game's achievement order, so id = that index + 1.
    std::int64_t id = 0;
    std::int64_t code = 0;
    std::string title;
    std::string description;
    std::int64_t firstTarget = 0;
    std::vector<std::int64_t> rewards;
    bool isHidden = false;
    std::string googlePlayString;
    std::string gameCenterString;
    /// How far a count is taken as a count; "meters" is bounded by the player's best distance and
    /// "skins" by the skins the player unlocked.
    std::string bound;

    std::int64_t MaxLevels() const { return static_cast<std::int64_t>(rewards.size()); }
    std::int64_t TargetOf(std::int64_t level) const { return firstTarget * level; }
    /// The backend id of a level: unique over every achievement.
    std::int64_t LevelId(std::int64_t level) const { return id * 100 + level; }
    /// The picture of a level, a name served under the album's pictures.
    std::string IconName(std::int64_t level) const;
};

/// One day of the seven-day streak.
struct DailyRewardDay {
    std::int64_t gems = 0;
    std::int64_t stars = 0;
};

struct DailyRewardsCatalogue {
    /// Stars are paid only while the star hunt runs.
    std::vector<DailyRewardDay> days;
    /// The least time between two advances (or restarts) of a streak.
    std::int64_t minSecondsBetweenDays = 0;
};

struct SkinDefinition {
    std::int64_t id = 0;
    std::string name;
    std::string description;
    std::int64_t price = 0;
    bool isPromo = false;
    bool isHidden = false;
    /// Every player owns it from the start.
    bool ownedFromStart = false;
};

struct ItemDefinition {
    std::int64_t id = 0;
    /// Matched by the game against its own item names (a part of them, any letter case).
    std::string name;
    std::int64_t startingSlots = 0;
    std::int64_t maxSlots = 0;
    std::int64_t duration = 0;
    /// The next slot costs priceStep * (slots - 1), slots being the count the player has.
    std::int64_t priceStep = 0;

    std::int64_t PriceAt(std::int64_t slots) const { return priceStep * (slots - 1); }
};

struct WallpaperDefinition {
    std::int64_t id = 0;
    /// Picture names served under the album's pictures.
    std::string image;
    std::string thumbnail;
    std::int64_t price = 0;
    bool isHidden = false;
    /// The SHA-256 (hex) the content packages list for the picture and the thumbnail; empty: that
    /// of the file served. A catalogue states one only to publish a package the game must refuse.
    std::string imageSha256;
    std::string thumbnailSha256;
};

/// A picture the server hands out as it is.
struct ServedPicture {
    std::string contentType;
    std::string bytes;
};

/// Achievements, daily rewards, skins, items and the album, with the pictures they name.
struct MetaCatalogue {
    std::vector<AchievementDefinition> achievements;
    DailyRewardsCatalogue dailyRewards;
    std::vector<SkinDefinition> skins;
    std::vector<ItemDefinition> items;
    std::vector<WallpaperDefinition> wallpapers;
    /// By name: the album's pictures, their thumbnails and the achievement icons.
    std::map<std::string, ServedPicture> pictures;

    const AchievementDefinition* FindAchievement(std::int64_t id) const;
    const SkinDefinition* FindSkin(std::int64_t id) const;
    const ItemDefinition* FindItem(std::int64_t id) const;
    const WallpaperDefinition* FindWallpaper(std::int64_t id) const;
};

/// Reads achievements.jsonc, dailyrewards.jsonc, skins.jsonc, items.jsonc and album.jsonc of
/// `folder`, and the pictures they name from folder/pictures/. The error names the file and the
/// value that is missing or wrong, or the picture that is not there.
Expected<MetaCatalogue, std::string> LoadMetaCatalogue(const std::string& folder);

} // namespace AstronautServer
