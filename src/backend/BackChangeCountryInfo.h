/*
 * Holds the two halves of a country change, the id to send and the profile in the answer, in one
 * record derived from BackInfo, so the backend client can keep the raw texts beside them and name
 * the request in its log.
 */
#pragma once

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "backend/User.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

struct ChangeCountryPost : JsonObject {
    /// The country's backend id.
    int countryId = 0;

    bool operator==(const ChangeCountryPost&) const = default;
};

PLATFORM_JSON_FIELDS(ChangeCountryPost, countryId)

struct ChangeCountryResponse {
    User user;

    bool operator==(const ChangeCountryResponse&) const = default;
};

PLATFORM_JSON_FIELDS(ChangeCountryResponse, user)

struct BackChangeCountryInfo : BackInfo {
    const char* TypeName() const override { return "BackChangeCountryInfo"; }

    ChangeCountryPost changeCountryPost;
    ChangeCountryResponse changeCountryResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
