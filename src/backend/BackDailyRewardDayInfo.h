/*
 * Pairs the body that reports a streak day with the response that carries one back. One BackInfo
 * holds both, so the typed values sit beside the raw JSON texts of the exchange.
 */
#pragma once

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

struct DailyRewardDayPost : JsonObject {
    /// The streak day, 1 to 7.
    int dayStreak = 0;

    bool operator==(const DailyRewardDayPost&) const = default;
};

PLATFORM_JSON_FIELDS(DailyRewardDayPost, dayStreak)

struct DailyRewardDayResponse {
    // Starts at 0, which lies outside the 1 to 7 of a posted day.
    int dayStreak = 0;

    bool operator==(const DailyRewardDayResponse&) const = default;
};

PLATFORM_JSON_FIELDS(DailyRewardDayResponse, dayStreak)

struct BackDailyRewardDayInfo : BackInfo {
    const char* TypeName() const override { return "BackDailyRewardDayInfo"; }

    DailyRewardDayPost dailyRewardDayPost;
    DailyRewardDayResponse dailyRewardDayResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
