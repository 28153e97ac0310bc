#pragma once

#include "platform/services/NetworkReachability.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Platform {

/// The desktop's network reachability: reachable when some interface other than loopback is up
/// with an address, or when the backend lives on this machine (a local server needs no network).
/// Playing offline makes it unreachable whatever the system has.
///
/// Asking never blocks a frame: a background thread looks at the interfaces once a second and the
/// answer is its latest look (the first one is taken as this is constructed). Everything except
/// that thread runs on the main thread.
class DesktopReachability final : public ReachabilityService {
public:
    /// Seconds between two looks at the interfaces.
    static constexpr double kPollSeconds = 1.0;

    DesktopReachability();
    DesktopReachability(const DesktopReachability&) = delete;
    DesktopReachability& operator=(const DesktopReachability&) = delete;
    ~DesktopReachability() override;

    bool IsReachable() override;
    ReachabilityKind Kind() override;

    /// The backend's base address, asked for at every check ("" when there is none); the address
    /// may be decided after the services are installed (the settings are read as the game wakes).
    void SetBackendUrl(std::function<std::string()> source) { backendUrl = std::move(source); }
    /// Playing offline: nothing is reachable.
    void SetOffline(bool value) { offline = value; }

private:
    bool BackendOnThisMachine();
    void Watch();

    std::function<std::string()> backendUrl;
    bool offline = false;
    /// The last address looked at, and whether it is a loopback one (parsing costs more than a
    /// comparison, and the address rarely changes).
    std::string lastUrl;
    bool lastUrlLoopback = false;

    std::atomic<bool> interfacesUp;
    std::mutex mutex;
    std::condition_variable wake;
    bool stopping = false;
    std::thread watcher;
};

} // namespace Platform
