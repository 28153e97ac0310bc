/*
 * Carries the moment of the last streak change to the backend and back. The body and the response
 * are separate structs that share the single key previousLogin, and one BackInfo holds both.
 */
#pragma once

#include <string>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

struct DailyRewardPost : JsonObject {
    /// The moment the streak last moved, as an ISO 8601 UTC text with milliseconds.
    std::string previousLogin;

    bool operator==(const DailyRewardPost&) const = default;
};

PLATFORM_JSON_FIELDS(DailyRewardPost, previousLogin)

struct PreviousLoginResponse {
    // Kept as plain text: nothing here parses it or checks its format.
    std::string previousLogin;

    bool operator==(const PreviousLoginResponse&) const = default;
};

PLATFORM_JSON_FIELDS(PreviousLoginResponse, previousLogin)

struct BackDailyRewardInfo : BackInfo {
    const char* TypeName() const override { return "BackDailyRewardInfo"; }

    DailyRewardPost dailyRewardPost;
    PreviousLoginResponse previousLoginResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
