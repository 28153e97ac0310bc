#pragma once

#include <memory>
#include <string_view>

namespace Platform {

/// How the network is reached. Only whether it is reached at all decides anything; the kind is
/// for the log.
enum class ReachabilityKind { NotReachable, CarrierData, LocalNetwork };

/// "not reachable", "mobile data" or "local network".
std::string_view ReachabilityKindName(ReachabilityKind kind);

/// Whether the operating system has a network to reach the backend through. It says nothing
/// about the backend itself being up.
class ReachabilityService {
public:
    virtual ~ReachabilityService() = default;
    virtual bool IsReachable() = 0;
    /// A service that cannot tell the kind says local network whenever it is reachable.
    virtual ReachabilityKind Kind() {
        return IsReachable() ? ReachabilityKind::LocalNetwork : ReachabilityKind::NotReachable;
    }
};

class NetworkReachability {
public:
    /// False without a service.
    static bool IsReachable();
    /// NotReachable without a service.
    static ReachabilityKind Kind();
    static void SetService(std::unique_ptr<ReachabilityService> service);
    static ReachabilityService* service();
};

} // namespace Platform
