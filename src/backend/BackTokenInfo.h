#pragma once

#include <string>

#include "backend/BackInfo.h"
#include "backend/SavableObject.h"
#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// The body of a token refresh: the refresh token kept from the last login.
struct TokenPost : JsonObject {
    std::string refreshToken;

    bool operator==(const TokenPost&) const = default;
};

PLATFORM_JSON_FIELDS(TokenPost, refreshToken)

/// A new pair of tokens; either may come back empty, which the client treats as a failed refresh.
struct RefreshTokenResponse {
    std::string access_token;
    std::string refresh_token;

    bool operator==(const RefreshTokenResponse&) const = default;
};

PLATFORM_JSON_FIELDS(RefreshTokenResponse, access_token, refresh_token)

struct BackTokenInfo : BackInfo {
    const char* TypeName() const override { return "BackTokenInfo"; }

    TokenPost tokenPost;
    RefreshTokenResponse refreshTokenResponse;
};

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
