#pragma once

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// A change of stars and gems outside a run (a purchase, a gift, a spent continue); either may be
/// negative.
struct StorePointsPost : JsonObject {
    int stars = 0;
    /// Gems.
    double honorPoints = 0;

    bool operator==(const StorePointsPost&) const = default;
};

PLATFORM_JSON_FIELDS(StorePointsPost, stars, honorPoints)

/// The answer is the player's profile, read as a `User` where it is used.
struct BackStorePointsInfo : BackInfo {
    const char* TypeName() const override { return "BackStorePointsInfo"; }

    StorePointsPost storePointsPost;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
