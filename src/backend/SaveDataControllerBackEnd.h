#pragma once

#include "backend/BackStorePointsInfo.h"
#include "backend/BackStoreResultInfo.h"
#include "core/Singleton.h"
#include "platform/math/ObscuredInt.h"
#include "platform/routine/Routine.h"

#include <functional>
#include <memory>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The one place that sends the player's results to the backend and takes the balances back:
/// a run's result goes to `StoreResultUrl`, any other change of gems or stars to `StorePointsUrl`,
/// and what was earned offline (the run controller's `offlineModeStorage`) is sent as one result
/// at the next login. A failed request is retried up to 3 times, each behind the backend client's
/// token recovery. Main thread only; a send lives in routines of this component.
class SaveDataControllerBackEnd : public Singleton<SaveDataControllerBackEnd> {
public:
    using Action = std::function<void()>;

    // Endpoint paths, after the backend base URL.
    static constexpr const char* StoreResultUrl = "/api/v1/play/store-result";
    static constexpr const char* StorePointsUrl = "/api/v1/points/store";
    static constexpr int kMaxRetries = 3;

    void OnEnable() override;
    void OnDisable() override;

    /// Sends a result: the distance is the run's `metersPassed` when it beats the stored best
    /// (or the best is 0 or less), else the best; stars and gems are the run's counters when
    /// `sendCurrent`, else `stars` and `gems`. The values are taken once, at the call, so a quit
    /// that resets the run right after does not empty the retries. On success a `sendCurrent` send
    /// takes what it sent out of the run's counters (a later send of the same run does not count
    /// it again), the profile takes the league, star-hunt and gem scores of the answer, `onSuccess`
    /// runs and the balances are taken from the profile. When every try failed, a `sendCurrent`
    /// send hands the stars and gems the run had not already counted offline to the offline
    /// counters (and out of the run's counters), then `onError` runs. Other sends leave the
    /// counters: their amounts are either already in them or still in the run.
    void SendScoreWithMeters(bool sendCurrent, Action onSuccess, Action onError, int stars, int gems);
    /// Reports a change of stars and gems (either may be negative). On success the profile is the
    /// answer, is fetched again and the balances are taken from it, then `onSuccess` runs. When
    /// every try failed and no `onError` was given, the amounts go to the offline counters unless
    /// the player was signed out or offline at the call, when the game counts them there itself;
    /// a caller that gives `onError` keeps its failure to itself.
    void SendScore(Platform::ObscuredInt stars, Platform::ObscuredInt gems, Action onError = {},
                   Action onSuccess = {});
    /// The same; with `updateScore` false the balances are taken from the profile without the log
    /// line and the gem text (the currency animation shows them itself).
    void SendScore(Platform::ObscuredInt stars, Platform::ObscuredInt gems, bool updateScore, Action onError,
                   Action onSuccess);

    /// Signed in and reachable: the run controller's gem and star balances become the profile's
    /// `honorPoints` and `currentStarHuntScore`. Otherwise, or without the controllers, nothing.
    static void UpdateCurrencyFromBack();
    /// `UpdateCurrencyFromBack()`, then logs the balances and refreshes the gem text.
    static void UpdateCurrencyInfoTakenFromBack();

    // Events: the offline counters are sent when the player is logged in (again).
    void OnUserLoggedInBack();
    void OnLoggedInAgain();
    void OnGameOver() {}
    void OnContinue() {}

    NS_BackEnd::BackStoreResultInfo storeResultInfo;
    NS_BackEnd::BackStorePointsInfo storePointsInfo;
    int storeResultErrorCounter = 0;
    int storePointsErrorCounter = 0;

private:
    struct ResultSend;
    struct PointsSend;

    void SendResult(std::shared_ptr<const ResultSend> send);
    Platform::Routine StoreResult(std::shared_ptr<const ResultSend> send);
    void ResultFailed(const ResultSend& send);
    void SendPoints(std::shared_ptr<const PointsSend> send);
    Platform::Routine StorePoints(std::shared_ptr<const PointsSend> send);
    void SendOfflineStorage(bool raiseOnUserLoggedInBack);

    /// An offline send is on its way: a login event meanwhile (the token recovery of its own retry
    /// may raise one) must not send the same counters twice.
    bool offlineSendInFlight = false;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
