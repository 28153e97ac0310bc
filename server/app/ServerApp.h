#pragma once

#include "server/app/ServerOptions.h"
#include "server/store/Store.h"

#include <functional>
#include <memory>
#include <string>

namespace AstronautServer {

/// A whole server made from its options: the store, the keys, the catalogue, the handlers, the
/// dispatcher and the HTTP server. What main runs, and what the tests start in-process.
class ServerApp {
public:
    /// Opens everything the options name; the error says what could not be opened. `clock` is
    /// the wall clock (UTC seconds) and `monotonicSeconds` the rate limits' clock.
    static Expected<std::unique_ptr<ServerApp>, std::string> Create(const ServerOptions& options,
                                                                    std::function<UnixSeconds()> clock,
                                                                    std::function<double()> monotonicSeconds);
    static Expected<std::unique_ptr<ServerApp>, std::string> Create(const ServerOptions& options);
    ~ServerApp();

    /// The port it listens on.
    Expected<std::uint16_t, std::string> Start();
    void Stop();
    void Wait();

    Store& store();

private:
    struct Parts;
    explicit ServerApp(std::unique_ptr<Parts> parts);
    std::unique_ptr<Parts> parts;
};

/// The system clock in whole seconds since the epoch.
UnixSeconds SystemSeconds();

} // namespace AstronautServer
