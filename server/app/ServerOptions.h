#pragma once

#include "server/core/Expected.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace AstronautServer {

/// The test store key of a development setup, which the desktop game uses unless its settings
/// name another. A server that real players reach sets its own, or "" to refuse test receipts.
inline constexpr std::string_view kDefaultTestStoreKey = "astronaut-test-store-0d4c9b17e2a8f356";

/// The command line of astronaut-server.
struct ServerOptions {
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;
    /// A SQLite file, or a postgresql:// (postgres://) URL.
    std::string database;
    std::string tlsCertificateFile;
    std::string tlsKeyFile;
    std::string catalogueFolder;
    int threads = 1;
    /// Where the secret is; "" means "<database>.secret" beside a SQLite file.
    std::string tokenSecretFile;
    std::int64_t accessTokenSeconds = 15 * 60;
    std::int64_t refreshTokenSeconds = 30 * 24 * 3600;
    /// Calls a minute (and at once): logins per address, calls per player.
    double loginsPerMinute = 10;
    double callsPerMinute = 120;
    /// SQLite: an answered write survives a power cut ("power": synced before the answer) or a
    /// crash or kill of the server ("process", the default: in the log, synced at checkpoints).
    bool powerDurable = false;
    /// Run results are bounded as if this many seconds passed per real second: for a game that
    /// plays faster than real time (a headless autopilot session on its own loopback server).
    double resultTimeScale = 1;
    /// The key of the game's test store (purchases without money): its receipts are signed with
    /// it. "" switches the test store off, so every receipt is refused.
    std::string testStoreKey = std::string(kDefaultTestStoreKey);
    /// Advertised to the game's update check; "" advertises none.
    std::string latestAppVersion;
    bool help = false;
};

/// Reads the arguments (without the program name). The error says which argument is wrong.
Expected<ServerOptions, std::string> ParseServerOptions(const std::vector<std::string>& arguments);

/// Whether the database setting names PostgreSQL rather than a SQLite file.
bool IsPostgresUrl(const std::string& database);

/// The --help text.
std::string ServerUsage();

} // namespace AstronautServer
