#pragma once

#include "backend/BackChangeCountryInfo.h"
#include "core/Singleton.h"
#include "platform/routine/Routine.h"

#include <functional>
#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The league, global and country leaderboards' shared state: whether a league runs or has
/// ended, the last list each board received, and whether the player may change country now.
/// Asks for the league's state before its first frame and at every login; at the first login of
/// a start it also decides whether the country may change.
class LeaderboardsController : public Singleton<LeaderboardsController> {
public:
    using Action = std::function<void()>;

    // Endpoint paths, after the backend base URL.
    static constexpr const char* GlobalLeaderboardUrl =
        "/api/v1/leaderboard?rankingBy=meters&leaderboardType=global&limit=200";
    static constexpr const char* CountryLeaderboardUrl =
        "/api/v1/leaderboard?rankingBy=meters&leaderboardType=country&limit=200";
    static constexpr const char* LeagueLeaderboardUrl =
        "/api/v1/leaderboard?rankingBy=stars&leaderboardType=league&limit=100";
    static constexpr const char* LeagueStartedInfoUrl = "/api/v1/league/are-leagues-active";
    static constexpr const char* LeagueEndedInfoUrl = "/api/v1/league/are-leagues-ended";
    static constexpr const char* ChangeCountryUrl = "/api/v1/profile/change-country";

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Asks whether a league runs and whether it has ended (both without authorization); each
    /// answer sets its flag, a failure leaves it as it was. Nothing without a backend client.
    void GetLeagueInfo();
    void GetLeagueStartedInfo();
    void GetLeagueEndedInfo();
    /// True when the country was never changed, or when the backend's time is at least 180 whole
    /// days after the last change; then `canChangeCountry` is set. A false answer (an unreadable
    /// date included) leaves the flag as it was.
    bool GetCanChangeCountryInfo();
    /// Moves the player to the country with backend id `countryId`. A refused or failed request
    /// runs `onError` (the answer is in `changeCountryInfo.responseJson`); an accepted one fetches
    /// the profile again and runs `onSuccess` once that fetch ends, whether it worked or not.
    /// Nothing without a backend client.
    void ChangeCountry(int countryId, Action onSuccess, Action onError);

    bool isLeagueActive = false;
    /// The league has ended and its prizes are shown.
    bool isLeagueFinished = false;
    /// The last list each board received, wrapped for reading.
    std::string leagueResponseJson;
    std::string globalResponseJson;
    std::string countryResponseJson;
    bool canChangeCountry = false;
    /// The holder of the country change's request and answer.
    NS_BackEnd::BackChangeCountryInfo changeCountryInfo;

private:
    void OnUserLoggedInBack();
    /// GETs `path` without authorization and, on success, sets `flag` to whether the lower-cased
    /// answer contains "true".
    Platform::Routine FetchFlag(const char* path, const char* logPrefix, bool LeaderboardsController::*flag);
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
