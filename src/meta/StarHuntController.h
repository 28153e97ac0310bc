#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The timed star hunt. Until the event is fetched from the backend it is not running.
class StarHuntController : public Singleton<StarHuntController> {
public:
    // Endpoint paths, after the backend base URL.
    static constexpr const char* StarHuntStartedInfoUrl = "/api/v1/star-hunt/are-leagues-active";
    static constexpr const char* StarHuntEndedInfoUrl = "/api/v1/star-hunt/are-leagues-ended";
    static constexpr const char* StarHuntClaimPrizeUrl = "/api/v1/star-hunt/claim-reward";
    static constexpr const char* StarHuntLeaderboardUrl =
        "/api/v1/leaderboard?rankingBy=stars&leaderboardType=star_hunt&limit=100";

    bool isStarHuntActive = false;
    bool isStarHuntFinished = false;

    /// The event is on: stars are spawned and magnets and star bundles can appear.
    bool IsRunning() const { return isStarHuntActive && !isStarHuntFinished; }
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
