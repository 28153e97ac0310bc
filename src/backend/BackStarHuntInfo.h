/*
 * Describes the star hunt exchange: a claim body without members, and a response with a status,
 * the days left and two dates. One BackInfo holds both. The response gets its JSON mapping from
 * the field macro, while the empty post has hand-written conversions.
 */
#pragma once

#include <string>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// Claims the prize of an ended star hunt; the body has no members.
struct StarHuntClaimPrizePost : JsonObject {
    bool operator==(const StarHuntClaimPrizePost&) const = default;
};

// Ignores its input, since there is no member to fill.
inline void FromJson(const Platform::JsonValue&, StarHuntClaimPrizePost&) {}
// Gives an object rather than null, so the body is still a JSON object.
inline Platform::JsonValue ToJson(const StarHuntClaimPrizePost&) {
    return Platform::JsonValue::MakeObject();
}

struct StarHuntEndedResponse {
    std::string status;
    int daysLeft = 0;
    /// Date-time texts.
    std::string endDate;
    std::string currentDate;

    bool operator==(const StarHuntEndedResponse&) const = default;
};

PLATFORM_JSON_FIELDS(StarHuntEndedResponse, status, daysLeft, endDate, currentDate)

struct BackStarHuntInfo : BackInfo {
    const char* TypeName() const override { return "BackStarHuntInfo"; }

    StarHuntClaimPrizePost starHuntClaimPrizePost;
    StarHuntEndedResponse starHuntEndedResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
