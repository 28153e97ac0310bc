#pragma once

#include "platform/scene/Engine.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class WebRequest;

/// How the web client talks to the network. Read from the settings file's "web" section when the
/// client starts; tests and the command line may change them before the first request.
struct WebSettings {
    /// Seconds to set up a connection (name lookup, TCP, TLS), and for the whole request.
    double connectTimeoutSeconds = 10;
    double totalTimeoutSeconds = 30;
    /// A file of certificate authorities to trust instead of the system's (a self-hosted backend
    /// with its own authority); "" for the system's. Certificates and host names are always
    /// verified either way.
    std::string caFile;
    /// Answers longer than this fail instead of filling memory.
    std::size_t maxResponseBytes = std::size_t{32} << 20;
    /// No request reaches the network: each fails at once (the game played offline).
    bool offline = false;
};

/// Why a URL may not be requested, or "" when it may: only http and https, a host, and plain
/// http only to this machine (127.0.0.0/8, ::1, localhost), so nothing readable leaves it.
std::string CheckRequestUrl(std::string_view url);

/// True when `url` is an address whose host is this machine (127.0.0.0/8, ::1, localhost).
bool IsLoopbackUrl(std::string_view url);

/// The engine's HTTP(S) client: every request in flight on one libcurl multi handle, whose
/// connections stay open for reuse (keep-alive). Polled once per frame in the input phase with a
/// single non-blocking poll of the sockets in use, so a frame with requests in flight and nothing
/// arriving costs one system call. Main thread only.
class WebClient : public EngineService {
public:
    explicit WebClient(Engine& engine);
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;
    ~WebClient() override;

    static WebClient& Of(Engine& engine) { return engine.Service<WebClient>(); }

    const WebSettings& settings() const { return config; }
    void SetSettings(WebSettings settings) { config = std::move(settings); }

    /// Engine side (WebRequest): starts, and drops without a callback.
    void Start(WebRequest& request);
    void Abandon(WebRequest& request);

    /// Moves every request in flight on and finishes those that ended. Called each frame; tests
    /// may call it to wait for an answer without running frames.
    void Poll();
    std::size_t inFlight() const { return running.size(); }

    /// New connections the finished requests needed (keep-alive keeps this low).
    std::uint64_t connectionsOpened() const { return opened; }

private:
    struct Socket {
        std::intptr_t fd;
        short events;
    };
    /// libcurl's callbacks, which reach the private state.
    struct Callbacks;
    friend struct Callbacks;
    static WebSettings SettingsFromFile();
    void Act(std::intptr_t fd, int flags);
    void CollectFinished();
    void Complete(WebRequest& request, int code);

    Engine& owner;
    WebSettings config;
    void* multi = nullptr;
    std::uint32_t pollCallback = 0;
    std::vector<WebRequest*> running;
    std::vector<Socket> sockets;
    std::vector<Socket> ready;
    /// When libcurl next wants to be called without socket activity (its own time-outs).
    bool timerSet = false;
    std::chrono::steady_clock::time_point timerDue{};
    std::uint64_t opened = 0;
};

} // namespace Platform
