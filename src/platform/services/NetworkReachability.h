#pragma once

#include <memory>

namespace Platform {

/// Whether the operating system has a network to reach the backend through. It says nothing
/// about the backend itself being up.
class ReachabilityService {
public:
    virtual ~ReachabilityService() = default;
    virtual bool IsReachable() = 0;
};

class NetworkReachability {
public:
    /// False without a service.
    static bool IsReachable();
    static void SetService(std::unique_ptr<ReachabilityService> service);
    static ReachabilityService* service();
};

} // namespace Platform
