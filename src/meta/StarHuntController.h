#pragma once

#include "backend/BackStarHuntInfo.h"
#include "core/Singleton.h"
#include "core/TimeController.h"
#include "platform/routine/Routine.h"

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The timed star hunt run by the backend: whether it runs or has ended, the countdown to its
/// end on every registered label, and the claim of an ended hunt's prize. Until the event is
/// fetched from the backend it is not running.
class StarHuntController : public Singleton<StarHuntController> {
public:
    using Action = std::function<void()>;
    using DateTime = TimeController::DateTime;

    // Endpoint paths, after the backend base URL.
    static constexpr const char* StarHuntStartedInfoUrl = "/api/v1/star-hunt/are-leagues-active";
    static constexpr const char* StarHuntEndedInfoUrl = "/api/v1/star-hunt/are-leagues-ended";
    static constexpr const char* StarHuntClaimPrizeUrl = "/api/v1/star-hunt/claim-reward";
    static constexpr const char* StarHuntLeaderboardUrl =
        "/api/v1/leaderboard?rankingBy=stars&leaderboardType=star_hunt&limit=100";

    /// Real seconds between two steps of the countdown; each step takes one minute off.
    static constexpr float kTimerStepSeconds = 60;

    void OnEnable() override;
    void OnDisable() override;

    /// Asks the backend both whether the hunt runs and whether it has ended. `onComplete` runs
    /// once for each answer that arrives (up to twice); a failed request changes nothing and
    /// does not run it. A countdown already running is forgotten, not stopped.
    void GetStarHuntInfo(Action onComplete);
    void GetStarHuntStartedInfo(Action onComplete);
    void GetStarHuntEndedInfo(Action onComplete);
    /// Starts the countdown at most once in this controller's lifetime, and never for an ended
    /// hunt or while a countdown handle is held.
    void StartStarHuntTimer();
    void UpdateTimerMinutes(int minutes);
    /// Every label of `timersToUpdate` shows the remaining days, hours and minutes.
    void UpdateTimerText();
    /// Claims the ended hunt's prize; the backend credits it, the refreshed profile shows it. A
    /// failure is retried after a token recovery at most three times in a row, then dropped.
    void StarHuntClaimRewardBack();

    /// The started and ended answers as the backend sends them (any text), read here.
    void OnStartedInfo(std::string_view text);
    void OnEndedInfo(std::string_view text);

    /// The event is on: stars are spawned and magnets and star bundles can appear.
    bool IsRunning() const { return isStarHuntActive && !isStarHuntFinished; }
    bool TimerStarted() const { return timerStarted; }
    DateTime StarHuntEndingDate() const { return starHuntEndingDate; }
    void StarHuntEndingDate(DateTime value) { starHuntEndingDate = value; }
    /// An ended hunt with a prize waiting to be claimed.
    bool StarHuntHasReward() const;
    /// An ended hunt whose prize has been claimed.
    bool StarHuntRewardClaimed() const;
    /// An ended hunt without a prize for the player.
    bool StarHuntFinishedNoReward() const;

    bool isStarHuntActive = false;
    bool isStarHuntFinished = false;
    /// Spare text holder.
    std::string starHuntResponseJson;
    /// Retry counter of the prize claim.
    int backErrorCounter = 0;
    NS_BackEnd::BackStarHuntInfo starHuntInfo;
    Platform::RoutineHandle starHuntEndingTimer;
    /// The server's time from the ended-info answer, advanced by the countdown.
    DateTime currentDate{};
    DateTime starHuntEndingDate{};
    std::chrono::seconds remainingStarHuntTime{0};
    bool timerStarted = false;
    /// Every countdown label in the scenes; not owned.
    std::vector<Platform::Text*> timersToUpdate;

private:
    void OnUserLoggedIn();
    Platform::Routine StartedInfo(Action onComplete);
    Platform::Routine EndedInfo(Action onComplete);
    Platform::Routine EndingTimer();
    Platform::Routine ClaimReward();
    /// The signed-in player's event prize in gems (0 without a backend client).
    static int GemPrize();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
