/*
 * Serves a player's achievements and turns finished levels into gems. The state a level depends on
 * is kept nowhere as such: LoadProgress rebuilds it for each request from the stored counts and
 * from the unlocks of kind "achievement", and the catalogue supplies ids, targets and rewards.
 * StoreAchievements raises the counts, ClaimAchievementReward compares them with the current
 * level's target and adds an unlock, and the next load sees the achievement one level further on.
 * The two listing handlers only read, and share AchievementJson so that both give the same shape.
 */
#include "server/api/Achievements.h"

#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/catalogue/Catalogue.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>

namespace AstronautServer::Api {

namespace {

// Upper limit for each number read from a request body here, so ids and counts stay within 32 bits
// although they are held in 64.
constexpr std::int64_t kMaxInt32 = std::numeric_limits<std::int32_t>::max();
// The game sends one entry per achievement; room for a few more, never an unbounded list.
constexpr std::size_t kMaxEntries = 64;
// AlbumPicture answers under this path, so the folder must stay the same as the one the album uses
// for its pictures.
constexpr const char* kIconFolder = "/api/v1/AssetBundles/AlbumImages/";

/// The caller's counts and claimed levels, by achievement id.
struct Progress {
    // Holds only achievements with a stored count; ValueOr0 reads a missing one as 0.
    std::map<std::int64_t, std::int64_t> counts;
    // The highest claimed level, counted from 1; a missing entry means that none is claimed.
    std::map<std::int64_t, std::int64_t> claimed;
    // Number of unlocks of kind "skin", the limit for achievements whose bound is "skins".
    std::int64_t skinsUnlocked = 0;
};

// Two store reads, either of which ends the load with its error, so callers never see half a
// Progress. Unlocks of kinds other than "achievement" and "skin" are passed over.
Expected<Progress, ApiError> LoadProgress(Store& store, std::int64_t playerId) {
    StoreResult<std::vector<Store::AchievementCount>> counts = store.AchievementCounts(playerId);
    if (!counts) {
        return FromStoreError(counts.error());
    }
    StoreResult<std::vector<PlayerUnlock>> unlocks = store.Unlocks(playerId);
    if (!unlocks) {
        return FromStoreError(unlocks.error());
    }
    Progress progress;
    for (const Store::AchievementCount& count : *counts) {
        progress.counts[count.achievementId] = count.count;
    }
    for (const PlayerUnlock& unlock : *unlocks) {
        if (unlock.kind == "achievement") {
            // Each claim leaves an unlock of its own, so the highest level wins whatever order the
            // store returns: levels 2, 1 and 3 give 3. The first access creates the entry as 0,
            // below every level, which start at 1.
            progress.claimed[unlock.ref] = std::max(progress.claimed[unlock.ref], unlock.level);
        } else if (unlock.kind == "skin") {
            ++progress.skinsUnlocked;
        }
    }
    return progress;
}

// Uses find because the map is const and operator[] would have to insert the missing key.
std::int64_t ValueOr0(const std::map<std::int64_t, std::int64_t>& values, std::int64_t key) {
    const auto found = values.find(key);
    return found == values.end() ? 0 : found->second;
}

/// The level a player is at: the first one not claimed, or the last one when all are.
std::int64_t CurrentLevel(const AchievementDefinition& a, std::int64_t claimed) {
    // With three levels, 0 claimed gives level 1 and 2 claimed gives level 3; 3 claimed would give
    // 4 and is held at 3, so the level stays a valid one for rewards, ids and targets.
    return std::min(claimed + 1, a.MaxLevels());
}

// Needs an achievement with at least one level and one reward per level. Level 3 of 3 appears both
// before and after its claim; only the flags taken from "done" tell the two apart.
nlohmann::ordered_json AchievementJson(const AchievementDefinition& a, const Progress& progress) {
    const std::int64_t claimed = ValueOr0(progress.claimed, a.id);
    const bool done = claimed >= a.MaxLevels();
    const std::int64_t level = CurrentLevel(a, claimed);
    nlohmann::ordered_json json;
    json["id"] = a.id;
    json["achievementCode"] = a.code;
    json["title"] = a.title;
    json["description"] = a.description;
    // Levels count from 1 and the rewards from 0, hence the minus one.
    json["reward"] = a.rewards[static_cast<std::size_t>(level - 1)];
    json["currentLevelId"] = a.LevelId(level);
    // Level 1 has nothing before it, so 0 stands for no previous level.
    json["previousLevelId"] = level > 1 ? a.LevelId(level - 1) : 0;
    json["currentLevel"] = level;
    json["isClaimed"] = done;
    json["maxLevels"] = a.MaxLevels();
    // The game reads the current level's target from maxCount and works out the rest itself.
    json["maxCount"] = a.TargetOf(level);
    json["currentCount"] = ValueOr0(progress.counts, a.id);
    json["currentMaxCount"] = a.TargetOf(level);
    json["isHidden"] = a.isHidden;
    json["isDone"] = done;
    json["googlePlayString"] = a.googlePlayString;
    json["gameCenterString"] = a.gameCenterString;
    nlohmann::ordered_json images = nlohmann::ordered_json::array();
    for (std::int64_t n = 1; n <= a.MaxLevels(); ++n) {
        nlohmann::ordered_json image;
        image["level"] = n;
        // Relative: the game puts its backend address in front.
        image["imgPath"] = kIconFolder + a.IconName(n);
        images.push_back(std::move(image));
    }
    json["images"] = std::move(images);
    return json;
}

ApiError UnknownAchievement() {
    return {404, "unknown_achievement", "No achievement has that id."};
}

/// How far a reported count is believed.
std::int64_t Bounded(const AchievementDefinition& a, std::int64_t count, const Player& player,
                     const Progress& progress) {
    // The last level's target caps every achievement, also those whose bound is neither "meters"
    // nor "skins"; the cases below can only lower it.
    std::int64_t bound = a.TargetOf(a.MaxLevels());
    if (a.bound == "meters") {
        // Rounded down, so a started meter does not count: with a last target of 5000 and a best
        // distance of 3200.7, a reported 4000 becomes 3200.
        bound = std::min<std::int64_t>(bound, static_cast<std::int64_t>(std::floor(player.metersHighScore)));
    } else if (a.bound == "skins") {
        bound = std::min(bound, progress.skinsUnlocked);
    }
    return std::min(count, bound);
}

} // namespace

ApiResult Achievements(Services& services, const ApiRequest&, const Caller& caller) {
    Expected<Progress, ApiError> progress = LoadProgress(services.store, caller.playerId);
    if (!progress) {
        return progress.error();
    }
    ApiResponse response;
    // Set to an array up front so that an empty catalogue still gives [] rather than null.
    response.body = nlohmann::ordered_json::array();
    for (const AchievementDefinition& a : services.catalogue.meta.achievements) {
        response.body.push_back(AchievementJson(a, *progress));
    }
    return response;
}

ApiResult OneAchievement(Services& services, const ApiRequest& request, const Caller& caller) {
    // The route matched digits only; a number too long for an id is no id either.
    std::int64_t id = 0;
    const char* begin = request.pathParameter.data();
    const char* end = begin + request.pathParameter.size();
    // Nine digits reach at most 999999999, which fits an id easily, so the length test rules out
    // overflow before parsing. Comparing the end pointer refuses text that is a number only at its
    // start.
    if (request.pathParameter.size() > 9 || std::from_chars(begin, end, id).ptr != end) {
        return UnknownAchievement();
    }
    const AchievementDefinition* a = services.catalogue.meta.FindAchievement(id);
    if (!a) {
        return UnknownAchievement();
    }
    Expected<Progress, ApiError> progress = LoadProgress(services.store, caller.playerId);
    if (!progress) {
        return progress.error();
    }
    return ApiResponse{200, AchievementJson(*a, *progress)};
}

// Works in two passes: the whole list is checked first, then the counts are bounded and stored in
// one call. One bad entry or unknown id therefore refuses the request before anything is written.
ApiResult StoreAchievements(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    const auto list = request.body.find("achievements");
    if (list == request.body.end() || !list->is_array()) {
        return InvalidField("achievements", "must be a list");
    }
    if (list->size() > kMaxEntries) {
        return InvalidField("achievements", "more than " + std::to_string(kMaxEntries) + " entries");
    }
    // Keeps the definition found while checking, so the second pass needs no new lookup. The
    // pointer refers into the catalogue, which has to stay in place until the counts are bounded.
    struct Reported {
        const AchievementDefinition* achievement;
        std::int64_t count;
    };
    std::vector<Reported> reported;
    for (const nlohmann::json& entry : *list) {
        if (!entry.is_object()) {
            return InvalidField("achievements", "every entry must be an object");
        }
        Expected<std::int64_t, ApiError> id = IntField(entry, "achievementId", 0, kMaxInt32);
        if (!id) {
            return id.error();
        }
        // The levels are the server's; they are read so that a malformed entry is refused whole.
        for (const char* name : {"currentLevelId", "previousLevelId"}) {
            if (auto level = IntField(entry, name, 0, kMaxInt32); !level) {
                return level.error();
            }
        }
        Expected<std::int64_t, ApiError> count = IntField(entry, "currentCount", 0, kMaxInt32);
        if (!count) {
            return count.error();
        }
        const AchievementDefinition* a = services.catalogue.meta.FindAchievement(*id);
        if (!a) {
            return UnknownAchievement();
        }
        reported.push_back({a, *count});
    }
    // Bounded needs the best distance from the player and the number of skins from the progress;
    // both are read once for the whole list, and only after it has passed its checks.
    StoreResult<Player> player = services.store.FindPlayer(caller.playerId);
    if (!player) {
        return FromStoreError(player.error());
    }
    Expected<Progress, ApiError> progress = LoadProgress(services.store, caller.playerId);
    if (!progress) {
        return progress.error();
    }
    std::vector<Store::AchievementCount> counts;
    for (const Reported& r : reported) {
        counts.push_back({r.achievement->id, Bounded(*r.achievement, r.count, *player, *progress)});
    }
    if (StoreResult<Done> stored = services.store.RaiseAchievementCounts(caller.playerId, counts); !stored) {
        return FromStoreError(stored.error());
    }
    ApiResponse response;
    response.body["status"] = "success";
    return response;
}

// The request names the level it wants paid, but the server works out the current level itself and
// accepts only that one. A repeated request thus meets a level that has moved on and is answered
// with a conflict instead of a second reward.
ApiResult ClaimAchievementReward(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::int64_t, ApiError> id = IntField(request.body, "achievementId", 0, kMaxInt32);
    if (!id) {
        return id.error();
    }
    Expected<std::int64_t, ApiError> levelId = IntField(request.body, "currentLevelId", 0, kMaxInt32);
    if (!levelId) {
        return levelId.error();
    }
    const AchievementDefinition* a = services.catalogue.meta.FindAchievement(*id);
    if (!a) {
        return UnknownAchievement();
    }
    Expected<Progress, ApiError> progress = LoadProgress(services.store, caller.playerId);
    if (!progress) {
        return progress.error();
    }
    const ApiError alreadyClaimed{409, "already_claimed", "That level's reward was claimed before."};
    const std::int64_t claimed = ValueOr0(progress->claimed, a->id);
    // Must come before the level is computed: past this point claimed + 1 is at most MaxLevels, so
    // the id, target and reward lookups below stay in range.
    if (claimed >= a->MaxLevels()) {
        return alreadyClaimed;
    }
    const std::int64_t level = claimed + 1;
    if (*levelId != a->LevelId(level)) {
        // Relies on level ids rising within an achievement. With ids 11, 12 and 13 and two levels
        // claimed, 13 is current, 11 and 12 are reported as claimed, and 10 or 14 is an invalid
        // field.
        if (*levelId >= a->LevelId(1) && *levelId < a->LevelId(level)) {
            return alreadyClaimed;
        }
        return InvalidField("currentLevelId", "not the achievement's current level");
    }
    // Claiming leaves the count as it is, so targets are totals: with targets 10, 50 and 100 and a
    // count of 60, levels 1 and 2 can be claimed one after the other and level 3 is refused.
    if (ValueOr0(progress->counts, a->id) < a->TargetOf(level)) {
        return ApiError{409, "level_not_done", "The level's target is not reached yet."};
    }
    const std::int64_t reward = a->rewards[static_cast<std::size_t>(level - 1)];
    BalanceChange change;
    change.playerId = caller.playerId;
    change.cause = "achievement";
    change.gemsDelta = reward;
    change.now = services.clock();
    // The gems and the unlock travel in one change, not two store calls. This unlock is what
    // LoadProgress later reads as the claimed level; it takes its time from change.now, which must
    // be set before this line.
    change.unlocks.push_back(PlayerUnlock{"achievement", a->id, level, change.now});
    StoreResult<Player> after = services.store.ApplyBalanceChange(change);
    if (!after) {
        // Conflict: a claim of the same level got there first.
        return after.error() == StoreError::Conflict ? alreadyClaimed : FromStoreError(after.error());
    }
    ApiResponse response;
    response.body["status"] = "success";
    response.body["reward"] = reward;
    return response;
}

} // namespace AstronautServer::Api
