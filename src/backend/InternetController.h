#pragma once

#include "core/Singleton.h"
#include "platform/services/NetworkReachability.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The connection to the backend; for now, whether the system has a network at all.
class InternetController : public Singleton<InternetController> {
public:
    bool HasInternetConnection() { return Platform::NetworkReachability::IsReachable(); }
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
