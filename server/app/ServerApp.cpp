/*
 * Assembles the server from its options and owns the parts for as long as it runs. Create works in
 * order of need: catalogue, keys, store, tokens, services, boards, dispatcher and last the HTTP
 * server, and the first failure returns its message. Parts built up to then are released by their
 * owner. Start, Stop and Wait only pass on to the HTTP server, so nothing is served until Start is
 * called.
 */
#include "server/app/ServerApp.h"

#include "server/api/Boards.h"
#include "server/api/Routes.h"
#include "server/api/Services.h"
#include "server/auth/AccessTokens.h"
#include "server/auth/ServerKeys.h"
#include "server/catalogue/Catalogue.h"
#include "server/core/Log.h"
#include "server/http/Dispatcher.h"
#include "server/http/HttpServer.h"
#include "server/store/OpenStore.h"

#include <chrono>
#include <optional>

namespace AstronautServer {

// The order of the members matters: they are destroyed from last to first, so the services go
// before the store, keys, tokens and catalogue they refer to. The struct lives on the heap, which
// keeps those references valid when its owning pointer is moved into the app.
struct ServerApp::Parts {
    std::unique_ptr<Store> store;
    std::optional<ServerKeys> keys;
    std::optional<AccessTokens> accessTokens;
    Catalogue catalogue;
    std::optional<Services> services;
    std::optional<Dispatcher> dispatcher;
    std::optional<HttpServer> http;
};

// The cast drops the fraction of a second.
UnixSeconds SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Two clocks are passed on: wall time for the services, whose times are stored and shown, and a
// steady one for the dispatcher, which a change of the system time does not disturb.
Expected<std::unique_ptr<ServerApp>, std::string> ServerApp::Create(const ServerOptions& options) {
    return Create(options, SystemSeconds, SteadySeconds);
}

Expected<std::unique_ptr<ServerApp>, std::string>
ServerApp::Create(const ServerOptions& options, std::function<UnixSeconds()> clock,
                  std::function<double()> monotonicSeconds) {
    auto parts = std::make_unique<Parts>();
    Expected<Catalogue, std::string> catalogue = LoadCatalogue(options.catalogueFolder);
    if (!catalogue) {
        return catalogue.error();
    }
    // Copied into its final place before it is scaled, since the services will refer to this very
    // object.
    parts->catalogue = *catalogue;
    // Every bound of a result grows with the time since the last one; a faster clock scales them.
    ResultBounds& bounds = parts->catalogue.results;
    // A scale of 10 allows ten times the distance, stars and gems per second; the other bounds
    // stay as the catalogue has them.
    bounds.maxMetersPerSecond *= options.resultTimeScale;
    bounds.starsPerSecond *= options.resultTimeScale;
    bounds.gemsPerSecond *= options.resultTimeScale;
    // Without a named secret file the path follows the database: "game.db" gives "game.db.secret".
    // Only this default path goes through LoadOrCreate.
    const std::string secretFile =
        options.tokenSecretFile.empty() ? options.database + ".secret" : options.tokenSecretFile;
    Expected<ServerKeys, std::string> keys = options.tokenSecretFile.empty()
                                                 ? ServerKeys::LoadOrCreate(secretFile)
                                                 : ServerKeys::FromSecretFile(secretFile);
    if (!keys) {
        return keys.error();
    }
    parts->keys.emplace(*keys);
    SqliteSettings sqlite;
    sqlite.powerDurable = options.powerDurable;
    sqlite.groupCommits = true;
    Expected<std::unique_ptr<Store>, std::string> store = OpenStore(options.database, options.threads, sqlite);
    if (!store) {
        return store.error();
    }
    parts->store = std::move(store).value();
    parts->accessTokens.emplace(parts->keys->TokenKey(), options.accessTokenSeconds);
    // The fields are filled by position, so this list must follow the order of the members in
    // Services. The store, keys and tokens must exist by now, as they are bound by reference.
    parts->services.emplace(Services{*parts->store, *parts->keys, *parts->accessTokens, parts->catalogue,
                                     std::move(clock), options.refreshTokenSeconds, options.testStoreKey,
                                     options.latestAppVersion});
    // The boards are read from memory; they are filled before the first request.
    if (auto boards = PrepareBoards(*parts->services); !boards) {
        return "cannot load the leaderboards: " + std::string(StoreErrorName(boards.error()));
    }
    RateLimits limits;
    // Both values of each limit are set to the same configured number per minute.
    limits.login = RateLimit{options.loginsPerMinute, options.loginsPerMinute};
    limits.player = RateLimit{options.callsPerMinute, options.callsPerMinute};
    parts->dispatcher.emplace(*parts->services, ApiRoutes(), limits, std::move(monotonicSeconds));
    HttpServerOptions http;
    http.host = options.host;
    http.port = options.port;
    http.threads = options.threads;
    http.tlsCertificateFile = options.tlsCertificateFile;
    http.tlsKeyFile = options.tlsKeyFile;
    if (parts->store->GroupsCommits()) {
        http.groupedStore = parts->store.get();
        // The pointer captured here stays good because the services sit inside the heap-allocated
        // parts, which outlive the HTTP server. A failed reload is logged, and the server goes on
        // running.
        http.onGroupFailed = [services = &*parts->services] {
            // The boards were told of writes that were rolled back: read them again.
            if (auto reloaded = PrepareBoards(*services); !reloaded) {
                LogLine("cannot reload the leaderboards: " + std::string(StoreErrorName(reloaded.error())));
            }
        };
    }
    parts->http.emplace(*parts->dispatcher, http);
    return std::unique_ptr<ServerApp>(new ServerApp(std::move(parts)));
}

ServerApp::ServerApp(std::unique_ptr<Parts> p) : parts(std::move(p)) {}

ServerApp::~ServerApp() {
    // The HTTP server goes first: its threads call into everything else.
    parts->http.reset();
}

Expected<std::uint16_t, std::string> ServerApp::Start() {
    return parts->http->Start();
}
void ServerApp::Stop() {
    parts->http->Stop();
}
void ServerApp::Wait() {
    parts->http->Wait();
}
Store& ServerApp::store() {
    return *parts->store;
}

} // namespace AstronautServer
