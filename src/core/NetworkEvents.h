#pragma once

#include "core/EventList.h"

namespace QuorvexAstronaut::NS_Events {

/// Backend login and connectivity. Events carry no payload; listeners read the singletons.
/// Listeners add themselves when their component is enabled and remove the same listener
/// when it is disabled.
class NetworkEvents {
public:
    static inline EventList OnUserLoggedInBack;
    static inline EventList OnUserLoggedInAgain;
    static inline EventList OnUserGoneOffline;

    /// Logs the raise, then calls the listeners.
    static void RaiseOnUserLoggedInBack();
    static void RaiseOnUserLoggedInAgain();
    static void RaiseOnUserGoneOffline();
};

} // namespace QuorvexAstronaut::NS_Events
