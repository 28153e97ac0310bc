#pragma once

#include <string>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "backend/User.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// The login body: the games-service identity. The backend registers a player it has not seen.
struct LoginPost : JsonObject {
    std::string providerId;
    /// "" when the games service gave none.
    std::string email;
    /// A `ProviderTypeName`: "GOOGLE" in this game.
    std::string providerType;
    /// The push-notification token, or "".
    std::string fcm_token;

    bool operator==(const LoginPost&) const = default;
};

PLATFORM_JSON_FIELDS(LoginPost, providerId, email, providerType, fcm_token)

struct LoginResponseInfo {
    std::string access_token;
    std::string refresh_token;
    /// The player's current profile; a profile fetch writes it too.
    User user;
    bool firstTimeLogin = false;

    bool operator==(const LoginResponseInfo&) const = default;
};

PLATFORM_JSON_FIELDS(LoginResponseInfo, access_token, refresh_token, user, firstTimeLogin)

struct BackLoginInfo : BackInfo {
    const char* TypeName() const override { return "BackLoginInfo"; }

    LoginPost loginPost;
    LoginResponseInfo loginResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
