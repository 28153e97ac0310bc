#pragma once

#include "server/store/Store.h"

#include <cstdint>
#include <functional>

namespace AstronautServer {

class AccessTokens;
class ServerKeys;
struct Catalogue;

/// What the handlers work with. Owned by whoever runs the server (main, or a test); handlers
/// borrow it for one call.
struct Services {
    Store& store;
    const ServerKeys& keys;
    const AccessTokens& accessTokens;
    const Catalogue& catalogue;
    /// Wall-clock time, UTC; tests move it by hand.
    std::function<UnixSeconds()> clock;
    std::int64_t refreshTokenLifetimeSeconds = 30 * 24 * 3600;
    /// The key the test store signs its receipts with; "" refuses every receipt.
    std::string testStoreKey;
    /// The newest version of the game, which the update check advertises; "" advertises none.
    std::string latestAppVersion;
};

} // namespace AstronautServer
