#pragma once

#include "server/core/Expected.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace AstronautServer {

class Dispatcher;
class Store;

struct HttpServerOptions {
    /// An IPv4 or IPv6 address to listen on; port 0 picks a free one.
    std::string host = "127.0.0.1";
    std::uint16_t port = 8080;
    int threads = 1;
    /// PEM files; both set means HTTPS, neither plain HTTP (loopback, or behind a TLS proxy).
    std::string tlsCertificateFile;
    std::string tlsKeyFile;
    /// Bodies above this are refused with 413 before they are read.
    std::size_t bodyLimit = 64 * 1024;
    /// A connection that sends nothing this long is closed.
    std::chrono::seconds idleTimeout{60};
    /// A store that groups commits (Store::GroupsCommits), or null. Each request's store calls
    /// then run as grouped calls, and its answer is sent only once their group is committed
    /// (503 when that commit failed): the commit runs when the threads have no other work ready,
    /// so the requests that arrived together share one.
    Store* groupedStore = nullptr;
    /// Called after a group failed to commit (the boards must be loaded again).
    std::function<void()> onGroupFailed;
};

/// The HTTP/1.1 server: Boost.Beast over Asio with one C++20 coroutine per connection, keep-alive,
/// optional TLS, `threads` threads. Each request goes to the dispatcher and gets one log line
/// (verb, path without the query, status, milliseconds). The dispatcher must outlive the server.
class HttpServer {
public:
    HttpServer(Dispatcher& dispatcher, HttpServerOptions options);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Binds and starts the threads; answers the port it listens on, or why it could not start.
    Expected<std::uint16_t, std::string> Start();
    /// Stops accepting and closes idle connections; requests in flight are answered first (with
    /// "Connection: close"). Returns at once; Wait() waits for the end. Safe from any thread.
    void Stop();
    /// Blocks until every thread has ended (after Stop()).
    void Wait();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace AstronautServer
