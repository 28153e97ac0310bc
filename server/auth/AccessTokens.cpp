/*
 * Issues signed tokens and checks them on later calls. Issue puts the player id, a token type and
 * the two times into a JWT and signs it. Verify first looks in a table of texts it has already
 * accepted, and only for an unknown one decodes the JWT and checks its claims. That table is the
 * state threads share, and its mutex is not held during the decode.
 */
#include "server/auth/AccessTokens.h"

#include <jwt.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace AstronautServer {

namespace {

constexpr const char* kTokenType = "access";

struct JwtDeleter {
    void operator()(jwt_t* jwt) const { jwt_free(jwt); }
};
using Jwt = std::unique_ptr<jwt_t, JwtDeleter>;

} // namespace

AccessTokens::AccessTokens(const ServerKeys::Key& signingKey, std::int64_t lifetimeSeconds)
    : key(signingKey), lifetime(lifetimeSeconds) {}

std::string AccessTokens::Issue(std::int64_t playerId, std::int64_t now) const {
    jwt_t* raw = nullptr;
    if (jwt_new(&raw) != 0) {
        return {};
    }
    Jwt jwt(raw);
    const std::string subject = std::to_string(playerId);
    // With a lifetime of 900, a token issued at 1000 gets exp 1900: Verify accepts it at 1899 and
    // refuses it at 1900.
    if (jwt_add_grant(jwt.get(), "sub", subject.c_str()) != 0 ||
        jwt_add_grant(jwt.get(), "typ", kTokenType) != 0 ||
        jwt_add_grant_int(jwt.get(), "iat", static_cast<long>(now)) != 0 ||
        jwt_add_grant_int(jwt.get(), "exp", static_cast<long>(now + lifetime)) != 0 ||
        jwt_set_alg(jwt.get(), JWT_ALG_HS256, key.data(), static_cast<int>(key.size())) != 0) {
        return {};
    }
    char* encoded = jwt_encode_str(jwt.get());
    if (!encoded) {
        return {};
    }
    std::string token(encoded);
    std::free(encoded);
    return token;
}

std::optional<std::int64_t> AccessTokens::Verify(const std::string& token, std::int64_t now) const {
    if (token.empty()) {
        return std::nullopt;
    }
    {
        std::lock_guard lock(verifiedMutex);
        if (auto found = verified.find(token); found != verified.end()) {
            if (found->second.expires > now) {
                return found->second.playerId;
            }
            // An expired entry settles the answer without a decode, and dropping it frees its
            // place.
            verified.erase(found);
            return std::nullopt;
        }
    }
    jwt_t* raw = nullptr;
    if (jwt_decode(&raw, token.c_str(), key.data(), static_cast<int>(key.size())) != 0 || !raw) {
        return std::nullopt;
    }
    Jwt jwt(raw);
    // The algorithm is ours to choose, never the token's.
    if (jwt_get_alg(jwt.get()) != JWT_ALG_HS256) {
        return std::nullopt;
    }
    const char* type = jwt_get_grant(jwt.get(), "typ");
    if (!type || std::strcmp(type, kTokenType) != 0) {
        return std::nullopt;
    }
    // libjwt returns 0 for a missing claim and reports it through errno, so an old errno must be
    // cleared first.
    errno = 0;
    const long expires = jwt_get_grant_int(jwt.get(), "exp");
    if (errno != 0 || expires <= now) {
        return std::nullopt;
    }
    const char* subject = jwt_get_grant(jwt.get(), "sub");
    if (!subject) {
        return std::nullopt;
    }
    std::int64_t playerId = 0;
    const char* end = subject + std::strlen(subject);
    auto [stop, code] = std::from_chars(subject, end, playerId);
    if (code != std::errc() || stop != end || playerId <= 0) {
        return std::nullopt;
    }
    constexpr std::size_t kMaxVerified = 16384;
    std::lock_guard lock(verifiedMutex);
    // Clearing costs the next calls a fresh decode but changes no answer, since an entry can be
    // rebuilt from its token.
    if (verified.size() >= kMaxVerified) {
        verified.clear();
    }
    verified[token] = Verified{playerId, expires};
    return playerId;
}

} // namespace AstronautServer
