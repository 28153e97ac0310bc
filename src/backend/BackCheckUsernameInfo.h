/*
 * Holds a username availability check as a pair, the name to ask about and the answer, in one
 * record derived from BackInfo.
 */
#pragma once

#include <string>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

struct CheckUsernamePost : JsonObject {
    std::string username;

    bool operator==(const CheckUsernamePost&) const = default;
};

PLATFORM_JSON_FIELDS(CheckUsernamePost, username)

struct CheckUsernameResponse {
    // Starts as false, so a record that has not been filled in reads as a taken name.
    bool available = false;

    bool operator==(const CheckUsernameResponse&) const = default;
};

PLATFORM_JSON_FIELDS(CheckUsernameResponse, available)

struct BackCheckUsernameInfo : BackInfo {
    const char* TypeName() const override { return "BackCheckUsernameInfo"; }

    CheckUsernamePost checkUsernamePost;
    CheckUsernameResponse checkUsernameResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
