#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The league, global and country leaderboards; for now only their endpoint paths.
class LeaderboardsController : public Singleton<LeaderboardsController> {
public:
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
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
