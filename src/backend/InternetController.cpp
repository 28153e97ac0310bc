/*
 * Polls the platform's reachability from a routine and keeps the result in isConnectedToInternet.
 * HasInternetConnection writes that flag and raises the offline event, the routine reads it once a
 * frame and ends when it is false, and the login handlers start the routine again. Callers outside
 * the routine change the same flag, so a loss they find also ends the watch at its next frame.
 */
#include "backend/InternetController.h"

#include "backend/StoreAuthentication.h"
#include "core/NetworkEvents.h"
#include "platform/log/Log.h"
#include "platform/services/NetworkReachability.h"
#include "platform/time/Time.h"

#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::NetworkEvents;

void InternetController::OnEnable() {
    NetworkEvents::OnUserLoggedInAgain.Add<&InternetController::OnUserLoggedInAgain>(this);
    NetworkEvents::OnUserLoggedInBack.Add<&InternetController::OnUserLoggedInBack>(this);
}

void InternetController::OnDisable() {
    NetworkEvents::OnUserLoggedInAgain.Remove<&InternetController::OnUserLoggedInAgain>(this);
    NetworkEvents::OnUserLoggedInBack.Remove<&InternetController::OnUserLoggedInBack>(this);
}

void InternetController::Start() {
    StartInternetCheck();
}

bool InternetController::HasInternetConnection() {
    if (Platform::NetworkReachability::IsReachable()) {
        Platform::Log::Info("Internet reachability: " + std::string(Platform::ReachabilityKindName(
                                                            Platform::NetworkReachability::Kind())));
        if (StoreAuthentication::IsSignedIn()) {
            StoreAuthentication::controller->ConfigLoginCheckState(true);
        }
        isConnectedToInternet = true;
        return true;
    }
    Platform::Log::Info("Internet connection is not reachable.");
    const bool wasConnected = isConnectedToInternet;
    // The state changes before the event, so a listener that asks sees the network gone.
    isConnectedToInternet = false;
    if (wasConnected) {
        NetworkEvents::RaiseOnUserGoneOffline();
    }
    return false;
}

void InternetController::StartInternetCheck() {
    if (IsWatching()) {
        return;
    }
    internetCheck.reset();
    // A watch that ends at its first check (no network) has already forgotten itself; its handle
    // is kept anyway and counts as not running.
    internetCheck = StartRoutine(CheckInternetConnectionUpdate());
}

Platform::Routine InternetController::CheckInternetConnectionUpdate() {
    // The time is taken before the first check: a watch started at 10.0 checks again on the first
    // frame at or after 13.0. If that frame comes at 13.4, the next check is due at 16.4, not
    // 16.0.
    float lastCheck = Platform::Time::time();
    HasInternetConnection();
    for (;;) {
        if (!isConnectedToInternet) {
            internetCheck.reset();
            co_return;
        }
        if (Platform::Time::time() - lastCheck >= kCheckInterval) {
            lastCheck = Platform::Time::time();
            HasInternetConnection();
            Platform::Log::Info("Checking internet connection");
        }
        co_await Platform::NextFrame{};
    }
}

bool InternetController::IsWatching() const {
    return internetCheck.has_value() && IsRoutineRunning(*internetCheck);
}

void InternetController::OnUserLoggedInBack() {
    StartInternetCheck();
}

void InternetController::OnUserLoggedInAgain() {
    // Set without asking the platform. If the network is in fact gone, the new watch's first check
    // then sees a change from connected to not connected and raises the offline event.
    isConnectedToInternet = true;
    StartInternetCheck();
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
