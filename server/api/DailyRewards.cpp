/*
 * Keeps a player's seven-day login streak and pays the reward of each day reached. The streak
 * record carries a day, a cycle number and the time it last moved; a claim is stored as an unlock
 * tied to the cycle and the day. Starting a new cycle therefore makes the days claimable again
 * without deleting old claims. Restart and StoreDailyStreak decide when the streak may move, and
 * ClaimDailyReward relies on the day and cycle they saved.
 */
#include "server/api/DailyRewards.h"

#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/catalogue/Catalogue.h"

#include <cctype>

namespace AstronautServer::Api {

namespace {

// Bounds the day a request may name as well as the loop over the rewards, so the catalogue's list
// of days must hold at least this many entries.
constexpr std::int64_t kDays = 7;
constexpr std::size_t kMaxTimeText = 40;

ApiResponse Success() {
    ApiResponse response;
    response.body["status"] = "success";
    return response;
}

/// Whether the streak may move again: never moved, or moved long enough ago.
bool Due(const Store::DailyStreak& streak, const DailyRewardsCatalogue& rewards, UnixSeconds now) {
    // With a minimum of 100 seconds and a last move at 1000, the streak is due from 1100 on.
    return streak.advancedAt == 0 || now - streak.advancedAt >= rewards.minSecondsBetweenDays;
}

/// Day 1 again; a new cycle (whose days are unclaimed) only when the streak may move.
void Restart(Store::DailyStreak& streak, const DailyRewardsCatalogue& rewards, UnixSeconds now) {
    // The cycle grows only when the streak is due. A restart before that goes back to day 1 in the
    // same cycle, where days already claimed stay claimed; otherwise repeated restarts would pay
    // day 1 again and again.
    if (Due(streak, rewards, now)) {
        ++streak.cycle;
        streak.advancedAt = now;
    }
    streak.dayStreak = 1;
}

/// "2024-03-05T17:04:09Z", with or without ".120" before the Z.
bool IsIsoUtcTime(const std::string& text) {
    const std::string pattern = "dddd-dd-ddTdd:dd:dd";
    // The pattern has 19 characters and the Z makes 20, the shortest text accepted. This check
    // also keeps the indexing below within the text.
    if (text.size() < pattern.size() + 1 || text.back() != 'Z') {
        return false;
    }
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
        // A 'd' in the pattern asks for any digit, and other characters must match exactly. Only
        // the shape is tested, not whether the month or hour exists.
        if (pattern[i] == 'd' ? !digit : text[i] != pattern[i]) {
            return false;
        }
    }
    const std::string rest = text.substr(pattern.size(), text.size() - pattern.size() - 1);
    if (rest.empty()) {
        return true;
    }
    // The fraction includes its dot, so 2 to 10 characters mean one to nine digits: ".1" passes, a
    // lone "." does not.
    if (rest[0] != '.' || rest.size() < 2 || rest.size() > 10) {
        return false;
    }
    for (std::size_t i = 1; i < rest.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(rest[i]))) {
            return false;
        }
    }
    return true;
}

/// Whether a star hunt runs at `now` (its break after it does not count).
bool StarHuntRuns(const StarHuntRules& hunt, UnixSeconds now) {
    const std::int64_t period = hunt.runSeconds + hunt.breakSeconds;
    // Rules without a running time or with an empty period count as no hunt, which also keeps the
    // remainder below from dividing by zero.
    if (hunt.runSeconds <= 0 || period <= 0 || now < hunt.firstStart) {
        return false;
    }
    // With 50 seconds of running and 20 of break, 100 seconds after the first start leave 100 % 70
    // = 30, so a hunt runs; 125 seconds leave 55, which falls in the break.
    return (now - hunt.firstStart) % period < hunt.runSeconds;
}

} // namespace

// Answers the stored day as it is; reading does not move or restart the streak.
ApiResult GetDailyStreak(Services& services, const ApiRequest&, const Caller& caller) {
    StoreResult<Store::DailyStreak> streak = services.store.FindDailyStreak(caller.playerId);
    if (!streak) {
        return FromStoreError(streak.error());
    }
    ApiResponse response;
    response.body["dayStreak"] = streak->dayStreak;
    return response;
}

ApiResult StoreDailyStreak(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::int64_t, ApiError> day = IntField(request.body, "dayStreak", 1, kDays);
    if (!day) {
        return day.error();
    }
    StoreResult<Store::DailyStreak> streak = services.store.FindDailyStreak(caller.playerId);
    if (!streak) {
        return FromStoreError(streak.error());
    }
    const DailyRewardsCatalogue& rewards = services.catalogue.meta.dailyRewards;
    const UnixSeconds now = services.clock();
    // Day 1 is a restart whatever day the streak is on, and after day 7 it is the only way on,
    // because IntField refuses 8.
    if (*day == 1) {
        Restart(streak.value(), rewards, now);
    } else if (*day == streak->dayStreak) {
        // Sending the current day again succeeds without a write, so a repeated request does not
        // push back the time the next day becomes due.
        return Success();
    } else if (*day == streak->dayStreak + 1 && streak->advancedAt != 0 && Due(*streak, rewards, now)) {
        // On day 3, only day 4 gets here, and only once the streak is due. The test for a move
        // time other than 0 is needed because Due accepts a streak that never moved, and such a
        // streak has to begin with day 1.
        streak->dayStreak = *day;
        streak->advancedAt = now;
    } else {
        return ApiError{409, "streak_not_due", "The streak moves one day at a time, once a day."};
    }
    if (StoreResult<Done> saved = services.store.SaveDailyStreak(caller.playerId, *streak); !saved) {
        return FromStoreError(saved.error());
    }
    return Success();
}

ApiResult GetPreviousLogin(Services& services, const ApiRequest&, const Caller& caller) {
    StoreResult<Store::DailyStreak> streak = services.store.FindDailyStreak(caller.playerId);
    if (!streak) {
        return FromStoreError(streak.error());
    }
    ApiResponse response;
    response.body["previousLogin"] = FormatTime(streak->previousLoginAt);
    return response;
}

ApiResult StorePreviousLogin(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::string, ApiError> time = StringField(request.body, "previousLogin", kMaxTimeText);
    if (!time) {
        return time.error();
    }
    // The text only has to be well formed. What gets saved is the server's own clock, so a wrong
    // clock on the player's device has no effect on the stored time.
    if (!IsIsoUtcTime(*time)) {
        return InvalidField("previousLogin", "must be a UTC time such as 2024-03-05T17:04:09.120Z");
    }
    StoreResult<Store::DailyStreak> streak = services.store.FindDailyStreak(caller.playerId);
    if (!streak) {
        return FromStoreError(streak.error());
    }
    // Only this field of the loaded record changes; day, cycle and move time are saved back as
    // they were read.
    streak->previousLoginAt = services.clock();
    if (StoreResult<Done> saved = services.store.SaveDailyStreak(caller.playerId, *streak); !saved) {
        return FromStoreError(saved.error());
    }
    return Success();
}

ApiResult DailyRewardDays(Services& services, const ApiRequest&, const Caller& caller) {
    StoreResult<Store::DailyStreak> streak = services.store.FindDailyStreak(caller.playerId);
    if (!streak) {
        return FromStoreError(streak.error());
    }
    StoreResult<std::vector<PlayerUnlock>> unlocks = services.store.Unlocks(caller.playerId);
    if (!unlocks) {
        return FromStoreError(unlocks.error());
    }
    const DailyRewardsCatalogue& rewards = services.catalogue.meta.dailyRewards;
    // Worked out once before the loop, so the seven entries agree even if a hunt starts or ends
    // meanwhile.
    const bool starHunt = StarHuntRuns(services.catalogue.boards.starHunt, services.clock());
    ApiResponse response;
    response.body = nlohmann::ordered_json::array();
    for (std::int64_t day = 1; day <= kDays; ++day) {
        const DailyRewardDay& reward = rewards.days[static_cast<std::size_t>(day - 1)];
        UnixSeconds claimedAt = 0;
        for (const PlayerUnlock& unlock : *unlocks) {
            // Claims of earlier cycles have another ref and are passed over, which is why a new
            // cycle shows its days as unclaimed.
            if (unlock.kind == "daily" && unlock.ref == streak->cycle && unlock.level == day) {
                claimedAt = unlock.at;
            }
        }
        nlohmann::ordered_json entry;
        entry["dayId"] = day;
        entry["rewardId"] = day;
        entry["userId"] = caller.playerId;
        // What a claim would pay now: stars only while the star hunt runs.
        entry["starReward"] = starHunt ? reward.stars : 0;
        entry["gemReward"] = reward.gems;
        entry["index"] = day;
        // A time of 0 means that no unlock matched, so the flag and the time below come from the
        // same search.
        entry["isClaimed"] = claimedAt != 0;
        entry["claimedAt"] = FormatTime(claimedAt);
        response.body.push_back(std::move(entry));
    }
    return response;
}

ApiResult ClaimDailyReward(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::int64_t, ApiError> day = IntField(request.body, "index", 1, kDays);
    if (!day) {
        return day.error();
    }
    StoreResult<Store::DailyStreak> streak = services.store.FindDailyStreak(caller.playerId);
    if (!streak) {
        return FromStoreError(streak.error());
    }
    // Earlier days stay open: on day 4 a player may still claim days 1 to 3 if they were missed in
    // this cycle.
    if (*day > streak->dayStreak) {
        return ApiError{409, "day_not_reached", "The streak has not reached that day."};
    }
    const DailyRewardsCatalogue& rewards = services.catalogue.meta.dailyRewards;
    const DailyRewardDay& reward = rewards.days[static_cast<std::size_t>(*day - 1)];
    BalanceChange change;
    change.playerId = caller.playerId;
    change.cause = "daily-reward";
    change.gemsDelta = reward.gems;
    // One reading of the clock serves both the star hunt test and the claim time, so the stars
    // paid fit the time recorded.
    change.now = services.clock();
    change.starsDelta = StarHuntRuns(services.catalogue.boards.starHunt, change.now) ? reward.stars : 0;
    // Travels in the same change as the gems and stars. If this day of this cycle was claimed
    // before, the store answers Conflict, reported below as already_claimed.
    change.unlocks.push_back(PlayerUnlock{"daily", streak->cycle, *day, change.now});
    StoreResult<Player> after = services.store.ApplyBalanceChange(change);
    if (!after) {
        if (after.error() == StoreError::Conflict) {
            return ApiError{409, "already_claimed", "That day's reward was claimed before."};
        }
        return FromStoreError(after.error());
    }
    return Success();
}

ApiResult ResetDailyRewards(Services& services, const ApiRequest& request, const Caller& caller) {
    // A request without a body is accepted, but a body that is present must be an object.
    if (!request.body.is_null()) {
        if (auto object = RequireObject(request.body); !object) {
            return object.error();
        }
    }
    StoreResult<Store::DailyStreak> streak = services.store.FindDailyStreak(caller.playerId);
    if (!streak) {
        return FromStoreError(streak.error());
    }
    // Follows the same rule as storing day 1: the day goes back at once, while claims open again
    // only if the streak was due.
    Restart(streak.value(), services.catalogue.meta.dailyRewards, services.clock());
    if (StoreResult<Done> saved = services.store.SaveDailyStreak(caller.playerId, *streak); !saved) {
        return FromStoreError(saved.error());
    }
    return Success();
}

} // namespace AstronautServer::Api
