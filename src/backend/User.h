#pragma once

#include <string>

#include "platform/json/JsonFields.h"

namespace QuorvexAstronaut::NS_Core::NS_BackEnd {

/// A player as the backend knows them: the signed-in player's profile and a leaderboard row.
struct User {
    int id = 0;
    /// The games-service player id.
    std::string providerId;
    int globalRank = 0;
    int countryRank = 0;
    int leagueRank = 0;
    int starHuntRank = 0;
    /// The equipped skin's backend id.
    int skinId = 0;
    std::string username;
    int leagueId = 0;
    std::string leagueName;
    std::string divisionId;
    std::string divisionName;
    int countryId = 0;
    std::string countryName;
    /// ISO 3166 code.
    std::string countryIsoCode;
    /// Index of the country's flag picture.
    int countryFlagArrayId = 0;
    float metersHighScore = 0;
    int starsHighScore = 0;
    /// The gem balance.
    int honorPoints = 0;
    int currentLeagueStarsScore = 0;
    /// Stars of the running star hunt, also shown as the player's star balance.
    int currentStarHuntScore = 0;
    /// Non-empty once the profile has been loaded.
    std::string lastLogin;
    std::string previousLogin;
    int timeSpentInSeconds = 0;
    /// "" while the country was never changed.
    std::string countryChangedAt;
    /// Gems won in the last star hunt.
    int gemPrize = 0;

    bool operator==(const User&) const = default;
};

PLATFORM_JSON_FIELDS(User, id, providerId, globalRank, countryRank, leagueRank, starHuntRank, skinId,
                     username, leagueId, leagueName, divisionId, divisionName, countryId, countryName,
                     countryIsoCode, countryFlagArrayId, metersHighScore, starsHighScore, honorPoints,
                     currentLeagueStarsScore, currentStarHuntScore, lastLogin, previousLogin,
                     timeSpentInSeconds, countryChangedAt, gemPrize)

} // namespace QuorvexAstronaut::NS_Core::NS_BackEnd
