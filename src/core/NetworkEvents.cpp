/*
 * Forwards each raise to its listener list, so code that notices a login or a lost connection need
 * not know who reacts.
 */
#include "core/NetworkEvents.h"

#include "platform/log/Log.h"

namespace QuorvexAstronaut::NS_Events {

void NetworkEvents::RaiseOnUserLoggedInBack() {
    Platform::Log::Info("Network events: on user logged in back raised");
    OnUserLoggedInBack.Raise();
}
void NetworkEvents::RaiseOnUserLoggedInAgain() { OnUserLoggedInAgain.Raise(); }
void NetworkEvents::RaiseOnUserGoneOffline() { OnUserGoneOffline.Raise(); }

} // namespace QuorvexAstronaut::NS_Events
