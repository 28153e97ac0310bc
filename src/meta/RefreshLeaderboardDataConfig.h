#pragma once

namespace QuorvexAstronaut::NS_Core {

/// Tells the leaderboards which of their data to load again.
struct RefreshLeaderboardDataConfig {
    bool refreshLeagueData = false;
    bool refreshGlobalData = false;
    bool refreshCountryData = false;

    void SetAll() { refreshLeagueData = refreshGlobalData = refreshCountryData = true; }
};

} // namespace QuorvexAstronaut::NS_Core
