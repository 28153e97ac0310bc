/*
 * Signs players in and keeps them signed in with a pair of tokens: an access token issued for a
 * player id and a random refresh token. Login finds or creates the account by a hash of the
 * provider id and then calls IssueTokens; RefreshToken later trades a refresh token for a new
 * pair. The store is given only the SHA-256 of a refresh token, so the plain value exists just in
 * the response that delivers it. All times come from the services' clock.
 */
#include "server/api/Auth.h"

#include "server/api/Boards.h"
#include "server/api/Fields.h"
#include "server/api/Services.h"
#include "server/auth/AccessTokens.h"
#include "server/auth/ServerKeys.h"

namespace AstronautServer::Api {

namespace {

// Games-service player ids are short; the limits only refuse what cannot be one.
constexpr std::size_t kMaxProviderIdLength = 256;
constexpr std::size_t kMaxEmailLength = 320;
constexpr std::size_t kMaxProviderTypeLength = 32;
constexpr std::size_t kMaxPushTokenLength = 4096;
constexpr std::size_t kMaxRefreshTokenLength = 256;

// Login and CheckProviderId share this so that both refuse the same ids. A StringField error
// passes through unchanged; the emptiness test runs only on a value that was read.
Expected<std::string, ApiError> ProviderIdField(const nlohmann::json& body) {
    Expected<std::string, ApiError> id = StringField(body, "providerId", kMaxProviderIdLength);
    if (id && id->empty()) {
        return InvalidField("providerId", "must not be empty");
    }
    return id;
}

} // namespace

// Takes the number of earlier tries, from 0: tries 0 to 9 give four digits, 1000 to 9999, and
// tries 10 to 19 give five. The name may be taken already, so the caller must be ready to ask
// again with a higher number.
std::string GeneratedUsername(int attempt) {
    // Ten tries per length before a longer number: 9000 four-digit names fill up eventually.
    const int digits = 4 + attempt / 10;
    std::uint32_t low = 1;
    // Makes low the smallest number with that many digits, so adding a random value below nine
    // times low never changes the length. Stopping at nine digits, reached at try 50, keeps the
    // sum at 999999999 or less, inside 32 bits; later tries stay at that length.
    for (int i = 1; i < digits && i < 9; ++i) {
        low *= 10;
    }
    const std::uint32_t number = low + RandomBelow(low * 9);
    return "Astronaut" + std::to_string(number);
}

Expected<TokenPair, ApiError> IssueTokens(Services& services, std::int64_t playerId) {
    const UnixSeconds now = services.clock();
    TokenPair pair{services.accessTokens.Issue(playerId, now), RandomToken()};
    // An empty access token means that issuing failed. Testing it before the store call avoids
    // leaving a refresh token on record that no client ever received.
    if (pair.accessToken.empty()) {
        return StoreUnavailable();
    }
    // The record gets the hash, while the pair keeps the plain token for the response. Its
    // lifetime starts at the same moment as the access token's.
    const RefreshTokenRecord record{Sha256Hex(pair.refreshToken), playerId, RandomToken(), now,
                                    now + services.refreshTokenLifetimeSeconds};
    if (StoreResult<Done> stored = services.store.AddRefreshToken(record); !stored) {
        return FromStoreError(stored.error());
    }
    return pair;
}

ApiResult Login(Services& services, const ApiRequest& request, const Caller&) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::string, ApiError> providerId = ProviderIdField(request.body);
    if (!providerId) {
        return providerId.error();
    }
    // The e-mail and the provider type are read for their form only: the account is the
    // provider id, and an address is not kept where it is not needed.
    if (auto email = StringField(request.body, "email", kMaxEmailLength); !email) {
        return email.error();
    }
    if (auto type = StringField(request.body, "providerType", kMaxProviderTypeLength); !type) {
        return type.error();
    }
    Expected<std::string, ApiError> pushToken = StringField(request.body, "fcm_token", kMaxPushTokenLength);
    if (!pushToken) {
        return pushToken.error();
    }
    // Counts the names tried during this login. The lambda holds it by reference, so each further
    // call moves on and in time reaches longer numbers; the lambda must not be kept after
    // LoginOrRegister returns.
    int attempt = 0;
    StoreResult<LoginOutcome> login = services.store.LoginOrRegister(
        services.keys.ProviderHash(*providerId), services.keys.Seal(*providerId), *pushToken,
        services.clock(), [&attempt] { return GeneratedUsername(attempt++); });
    if (!login) {
        return FromStoreError(login.error());
    }
    // Runs for new and returning players alike, and only after the store has settled which player
    // id the tokens are for.
    Expected<TokenPair, ApiError> tokens = IssueTokens(services, login->player.id);
    if (!tokens) {
        return tokens.error();
    }
    ApiResponse response;
    response.body["access_token"] = tokens->accessToken;
    response.body["refresh_token"] = tokens->refreshToken;
    response.body["user"] = OwnUserJson(services, login->player);
    response.body["firstTimeLogin"] = login->created;
    return response;
}

// Takes no caller into account: the refresh token in the body alone tells who is asking.
ApiResult RefreshToken(Services& services, const ApiRequest& request, const Caller&) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::string, ApiError> token = StringField(request.body, "refreshToken", kMaxRefreshTokenLength);
    if (!token) {
        return token.error();
    }
    const UnixSeconds now = services.clock();
    const std::string replacement = RandomToken();
    // The player is not known yet, so the record starts with id 0 and an empty third field; the
    // player id comes back from the rotation.
    RefreshTokenRecord record{Sha256Hex(replacement), 0, "", now, now + services.refreshTokenLifetimeSeconds};
    // Old and new token go to the store in one call, both as hashes. An error here ends the
    // request before any access token is issued.
    StoreResult<std::int64_t> player = services.store.RotateRefreshToken(Sha256Hex(*token), record, now);
    if (!player) {
        return FromStoreError(player.error());
    }
    const std::string access = services.accessTokens.Issue(*player, now);
    if (access.empty()) {
        return StoreUnavailable();
    }
    ApiResponse response;
    response.body["access_token"] = access;
    response.body["refresh_token"] = replacement;
    return response;
}

ApiResult CheckProviderId(Services& services, const ApiRequest& request, const Caller& caller) {
    if (auto object = RequireObject(request.body); !object) {
        return object.error();
    }
    Expected<std::string, ApiError> providerId = ProviderIdField(request.body);
    if (!providerId) {
        return providerId.error();
    }
    StoreResult<Player> player = services.store.FindPlayerByProvider(services.keys.ProviderHash(*providerId));
    // NotFound is a normal answer and is handled below; other store errors are reported as such,
    // so a failing store is not mistaken for an unregistered id.
    if (!player && player.error() != StoreError::NotFound) {
        return FromStoreError(player.error());
    }
    // An id that belongs to another player gets the same answer as one nobody has, so the reply
    // does not reveal that it is registered. The order matters: player->id may be read only when a
    // player was found.
    if (!player || player->id != caller.playerId) {
        // 404: the request is well formed, the id is simply not a registered one (of this caller).
        return ApiError{404, "e118", "Provider id not registered."};
    }
    ApiResponse response;
    response.body["status"] = "success";
    return response;
}

ApiResult CurrentTime(Services& services, const ApiRequest&, const Caller&) {
    ApiResponse response;
    response.body["currentDateTime"] = FormatTime(services.clock());
    return response;
}

ApiResult LatestAppVersion(Services& services, const ApiRequest&, const Caller&) {
    ApiResponse response;
    response.body["version"] = services.latestAppVersion;
    return response;
}

} // namespace AstronautServer::Api
