#include "server/api/Play.h"

#include "server/api/Fields.h"
#include "server/api/Services.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace AstronautServer::Api {

namespace {

// Far beyond any real value, small enough that every later sum stays exact in a double.
constexpr double kMaxNumber = 1e12;
constexpr std::int64_t kMaxStarsField = std::numeric_limits<std::int32_t>::max();
// A result that loses a race against another one of the same player is checked again.
constexpr int kConflictRetries = 3;

std::int64_t Floor(double value, std::int64_t cap) {
    if (!(value < static_cast<double>(cap))) {
        return cap;
    }
    return std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(value)));
}

double SecondsSince(UnixSeconds since, UnixSeconds now) {
    return static_cast<double>(std::max<UnixSeconds>(0, now - since));
}

nlohmann::ordered_json ResultJson(const Player& player) {
    nlohmann::ordered_json body;
    body["current_league_stars_score"] = player.leagueStars;
    body["current_star_hunt_stars_score"] = player.stars;
    body["meters_high_score"] = player.metersHighScore;
    body["honor_points"] = player.honorPoints;
    return body;
}

} // namespace

ResultLimits LimitsFor(const ResultBounds& b, const Player& player, UnixSeconds now) {
    ResultLimits limits;
    limits.maxNewBestMeters = player.metersHighScore + b.metersGrace +
                              b.maxMetersPerSecond * SecondsSince(player.metersRaisedAt, now);
    // The star value rises with the distance flown, so the stars a run can give grow faster than
    // its length: the rate times the mean multiplier over the window.
    const double starSeconds = SecondsSince(player.starsCreditedAt, now);
    const double starsReach =
        b.starsGrace +
        b.starsPerSecond * starSeconds * (1 + b.maxMetersPerSecond * starSeconds / b.starValueRiseMeters);
    limits.maxStars = Floor(starsReach, b.maxStarsPerResult);
    limits.maxGems =
        Floor(b.gemsGrace + b.gemsPerSecond * SecondsSince(player.gemsCreditedAt, now), b.maxGemsPerResult);
    limits.maxGemsSpent = b.maxGemsSpentPerResult;
    return limits;
}

ApiResult StoreRunResult(Services& services, const ApiRequest& request, const Caller& caller) {
    Expected<std::string, ApiError> requestKey = RequestKey(request);
    if (!requestKey) {
        return requestKey.error();
    }
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::int64_t, ApiError> stars = IntField(request.body, "numOfStarsReached", 0, kMaxStarsField);
    if (!stars) {
        return stars.error();
    }
    Expected<double, ApiError> meters = NumberField(request.body, "numOfMetersReached", 0, kMaxNumber);
    if (!meters) {
        return meters.error();
    }
    // Always 0 from the game; read so that a wrong type is refused like any other field.
    if (auto seconds = NumberField(request.body, "numOfSeconds", 0, kMaxNumber); !seconds) {
        return seconds.error();
    }
    Expected<double, ApiError> gems = NumberField(request.body, "honorPoints", -kMaxNumber, kMaxNumber);
    if (!gems) {
        return gems.error();
    }
    if (*gems != std::floor(*gems)) {
        return InvalidField("honorPoints", "gems are whole");
    }
    const std::int64_t gemsDelta = static_cast<std::int64_t>(*gems);
    const auto outOfBounds = [&](const Player& player, UnixSeconds now) -> std::optional<ApiError> {
        const ResultLimits limits = LimitsFor(services.catalogue.results, player, now);
        if (*meters > player.metersHighScore && *meters > limits.maxNewBestMeters) {
            return ApiError{422, "result_out_of_bounds",
                            "numOfMetersReached: more than a run can reach since the last best"};
        }
        if (*stars > limits.maxStars) {
            return ApiError{422, "result_out_of_bounds",
                            "numOfStarsReached: more than runs since the last result give"};
        }
        if (gemsDelta > limits.maxGems || -gemsDelta > limits.maxGemsSpent) {
            return ApiError{422, "result_out_of_bounds",
                            "honorPoints: more than runs since the last result give"};
        }
        return std::nullopt;
    };

    for (int attempt = 0;; ++attempt) {
        AstronautServer::StoreResult<Player> player = services.store.FindPlayer(caller.playerId);
        if (!player) {
            return FromStoreError(player.error());
        }
        const UnixSeconds now = services.clock();
        if (std::optional<ApiError> refused = outOfBounds(*player, now)) {
            // The first try of this result may be what moved the windows: a retry of it is
            // answered, not refused. The key is looked up after the player was read, so a first
            // try that changed what was read is seen.
            if (requestKey->empty()) {
                return *refused;
            }
            AstronautServer::StoreResult<bool> applied =
                services.store.RequestKeyApplied(caller.playerId, *requestKey, now);
            if (!applied) {
                return FromStoreError(applied.error());
            }
            if (!*applied) {
                return *refused;
            }
            AstronautServer::StoreResult<Player> current = services.store.FindPlayer(caller.playerId);
            if (!current) {
                return FromStoreError(current.error());
            }
            return ApiResponse{200, ResultJson(*current)};
        }
        BalanceChange change;
        change.playerId = caller.playerId;
        change.cause = "store-result";
        change.gemsDelta = gemsDelta;
        change.starsDelta = *stars;
        change.leagueStarsDelta = *stars;
        change.metersHighScore = *meters;
        change.starsHighScore = *stars;
        change.runResult = true;
        change.expectResultSerial = player->resultSerial;
        change.now = now;
        // A replay is answered before the serial is compared, so it never loses a race.
        change.requestKey = *requestKey;
        AstronautServer::StoreResult<Player> after = services.store.ApplyBalanceChange(change);
        if (!after && after.error() == StoreError::Conflict && attempt < kConflictRetries) {
            continue;
        }
        if (!after) {
            return FromStoreError(after.error());
        }
        return ApiResponse{200, ResultJson(*after)};
    }
}

} // namespace AstronautServer::Api
