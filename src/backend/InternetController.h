#pragma once

#include "core/Singleton.h"
#include "platform/routine/Routine.h"

#include <optional>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Watches whether the device has a network at all (no request is sent) and turns the loss of it
/// into `NetworkEvents::OnUserGoneOffline`, raised only when a connected state turns into a not
/// connected one. The watch checks every `kCheckInterval` seconds of game time, so it stands still
/// while the game is frozen; it stops at the first loss and starts again at the next backend
/// login (`OnUserLoggedInBack`, `OnUserLoggedInAgain`). Main thread only.
class InternetController : public Singleton<InternetController> {
public:
    /// Seconds of game time between two checks of the watch.
    static constexpr float kCheckInterval = 3;

    void OnEnable() override;
    void OnDisable() override;
    /// Starts the watch before the first frame.
    void Start() override;

    /// Asks the platform now, logs the answer, updates `isConnectedToInternet` (raising the event
    /// on a loss) and, for a signed-in player, confirms the games-service sign-in.
    bool HasInternetConnection();
    /// Starts the watch unless one is running.
    void StartInternetCheck();
    /// The watch: one check now, then one every `kCheckInterval` seconds of game time while
    /// connected; ends (and is forgotten) as soon as the connection is gone.
    Platform::Routine CheckInternetConnectionUpdate();

    bool IsConnectedToInternet() const { return isConnectedToInternet; }
    /// Whether a watch is running now.
    bool IsWatching() const;

    bool isConnectedToInternet = false;

private:
    void OnUserLoggedInBack();
    void OnUserLoggedInAgain();

    std::optional<Platform::RoutineHandle> internetCheck;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
