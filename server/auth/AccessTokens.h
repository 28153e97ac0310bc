#pragma once

#include "server/auth/ServerKeys.h"

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace AstronautServer {

/// Short-lived access tokens: JWTs signed with HS256 (libjwt) that carry the player id, the issue
/// time and the expiry. Nothing is stored for them; a token is good until it expires.
class AccessTokens {
public:
    AccessTokens(const ServerKeys::Key& signingKey, std::int64_t lifetimeSeconds);

    /// Empty only when libjwt fails (out of memory).
    std::string Issue(std::int64_t playerId, std::int64_t now) const;
    /// The player id of a token signed with this key, of algorithm HS256, not yet expired at `now`;
    /// empty for anything else (bad signature, another algorithm or "none", expired, garbled).
    std::optional<std::int64_t> Verify(const std::string& token, std::int64_t now) const;

    std::int64_t Lifetime() const { return lifetime; }

private:
    struct Verified {
        std::int64_t playerId = 0;
        std::int64_t expires = 0;
    };

    ServerKeys::Key key;
    std::int64_t lifetime;
    /// Tokens whose signature and claims were checked, by their exact text: a player's next calls
    /// with the same token cost a lookup instead of a decode and an HMAC. Emptied when full.
    mutable std::mutex verifiedMutex;
    mutable std::unordered_map<std::string, Verified> verified;
};

} // namespace AstronautServer
