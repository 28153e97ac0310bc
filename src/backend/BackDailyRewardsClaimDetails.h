#pragma once

#include <string>
#include <vector>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

struct DailyRewardsClaimRewardPost : JsonObject {
    /// The position of the claimed day in the backend's list.
    int index = 0;

    bool operator==(const DailyRewardsClaimRewardPost&) const = default;
};

PLATFORM_JSON_FIELDS(DailyRewardsClaimRewardPost, index)

/// Starts the cycle again; the body has no members.
struct DailyRewardsResetRewardsPost : JsonObject {
    bool operator==(const DailyRewardsResetRewardsPost&) const = default;
};

inline void FromJson(const Platform::JsonValue&, DailyRewardsResetRewardsPost&) {}
inline Platform::JsonValue ToJson(const DailyRewardsResetRewardsPost&) {
    return Platform::JsonValue::MakeObject();
}

/// One day of the reward cycle as the backend keeps it for the player.
struct DailyRewardsClaimDetails {
    int dayId = 0;
    int rewardId = 0;
    int userId = 0;
    int starReward = 0;
    int gemReward = 0;
    int index = 0;
    bool isClaimed = false;
    std::string claimedAt;

    bool operator==(const DailyRewardsClaimDetails&) const = default;
};

PLATFORM_JSON_FIELDS(DailyRewardsClaimDetails, dayId, rewardId, userId, starReward, gemReward, index,
                     isClaimed, claimedAt)

struct BackDailyRewardsClaimDetails : BackInfo {
    const char* TypeName() const override { return "BackDailyRewardsClaimDetails"; }

    DailyRewardsClaimRewardPost dailyRewardsClaimRewardPost;
    DailyRewardsResetRewardsPost dailyRewardsResetRewardsPost;
    /// The days in the order received: position i is day i + 1.
    std::vector<DailyRewardsClaimDetails> dailyRewardsClaimDetailsResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
