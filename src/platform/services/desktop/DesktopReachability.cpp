#include "platform/services/desktop/DesktopReachability.h"

#include "platform/net/WebClient.h"
#include "platform/services/desktop/DesktopServices.h"

#include <chrono>

namespace Platform {

DesktopReachability::DesktopReachability() : interfacesUp(SystemHasNetwork()), watcher([this] { Watch(); }) {}

DesktopReachability::~DesktopReachability() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_all();
    watcher.join();
}

bool DesktopReachability::IsReachable() {
    if (offline) {
        return false;
    }
    return BackendOnThisMachine() || interfacesUp.load(std::memory_order_relaxed);
}

ReachabilityKind DesktopReachability::Kind() {
    // A desktop reaches its network through a local interface (wired or wireless) or not at all.
    return IsReachable() ? ReachabilityKind::LocalNetwork : ReachabilityKind::NotReachable;
}

bool DesktopReachability::BackendOnThisMachine() {
    if (!backendUrl) {
        return false;
    }
    std::string url = backendUrl();
    if (url != lastUrl) {
        lastUrlLoopback = IsLoopbackUrl(url);
        lastUrl = std::move(url);
    }
    return lastUrlLoopback;
}

void DesktopReachability::Watch() {
    std::unique_lock lock(mutex);
    while (!wake.wait_for(lock, std::chrono::duration<double>(kPollSeconds), [this] { return stopping; })) {
        // getifaddrs may take a while on a machine with many interfaces: never under the lock the
        // destructor waits for.
        lock.unlock();
        interfacesUp.store(SystemHasNetwork(), std::memory_order_relaxed);
        lock.lock();
    }
}

} // namespace Platform
