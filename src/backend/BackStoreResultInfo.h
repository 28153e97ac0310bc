#pragma once

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// The result of a run, or a high score sent on its own.
struct StoreResultPost : JsonObject {
    int numOfStarsReached = 0;
    float numOfMetersReached = 0;
    /// Not measured: always 0.
    float numOfSeconds = 0;
    /// Gems.
    float honorPoints = 0;

    bool operator==(const StoreResultPost&) const = default;
};

PLATFORM_JSON_FIELDS(StoreResultPost, numOfStarsReached, numOfMetersReached, numOfSeconds, honorPoints)

/// The balances and scores after a result.
struct BackStoreResultResponseInfo {
    int current_league_stars_score = 0;
    int current_star_hunt_stars_score = 0;
    float meters_high_score = 0;
    /// Gems.
    double honor_points = 0;

    bool operator==(const BackStoreResultResponseInfo&) const = default;
};

PLATFORM_JSON_FIELDS(BackStoreResultResponseInfo, current_league_stars_score, current_star_hunt_stars_score,
                     meters_high_score, honor_points)

struct BackStoreResultInfo : BackInfo {
    const char* TypeName() const override { return "BackStoreResultInfo"; }

    StoreResultPost storeResultPost;
    BackStoreResultResponseInfo storeResultResultResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
