#pragma once

#include <string>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "backend/User.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

struct ChangeUsernamePost : JsonObject {
    std::string username;

    bool operator==(const ChangeUsernamePost&) const = default;
};

PLATFORM_JSON_FIELDS(ChangeUsernamePost, username)

/// The profile after a change. The change endpoint answers with a bare profile, which is read as
/// a `User` itself, not through this record.
struct ChangeUsernameResponseInfo {
    User user;

    bool operator==(const ChangeUsernameResponseInfo&) const = default;
};

PLATFORM_JSON_FIELDS(ChangeUsernameResponseInfo, user)

struct BackChangeUsernameInfo : BackInfo {
    const char* TypeName() const override { return "BackChangeUsernameInfo"; }

    ChangeUsernamePost changeUsernamePost;
    ChangeUsernameResponseInfo changeUsernameResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
