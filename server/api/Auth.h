#pragma once

#include "server/http/Api.h"

namespace AstronautServer::Api {

/// POST /api/v1/auth/login: logs the player of a provider id in, registering it on first contact
/// with a generated unique name; answers both tokens, the profile and firstTimeLogin.
ApiResult Login(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/auth/refresh-token: spends a refresh token for a new pair. A token used a second
/// time is refused and revokes every token of its login.
ApiResult RefreshToken(Services& services, const ApiRequest& request, const Caller& caller);
/// POST /api/v1/auth/check-provider-id: "success" when the provider id is the caller's own, else
/// e118. It answers about the caller only, so it cannot be used to probe which ids are registered.
ApiResult CheckProviderId(Services& services, const ApiRequest& request, const Caller& caller);
/// GET /api/v1/auth/current-time: the server's clock as "YYYY-MM-DDTHH:MM:SSZ" (UTC).
ApiResult CurrentTime(Services& services, const ApiRequest& request, const Caller& caller);
/// {"version": the newest version of the game, "" when the server advertises none}.
ApiResult LatestAppVersion(Services& services, const ApiRequest& request, const Caller& caller);

/// Issues an access token and a new refresh token of a new login family for the player.
struct TokenPair {
    std::string accessToken;
    std::string refreshToken;
};
Expected<TokenPair, ApiError> IssueTokens(Services& services, std::int64_t playerId);

/// "Astronaut" and four digits; more digits after many taken names (`attempt` counts them).
std::string GeneratedUsername(int attempt);

} // namespace AstronautServer::Api
