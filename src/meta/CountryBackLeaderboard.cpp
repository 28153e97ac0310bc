/*
 * Supplies what sets the country board apart from its `DistanceBackLeaderboard` base: what to
 * fetch, which flag governs a refetch and where the answer is kept.
 */
#include "meta/CountryBackLeaderboard.h"

#include "core/GameController.h"
#include "meta/LeaderboardsController.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::LeaderboardsController;

const BackLeaderboard::BoardKind& CountryBackLeaderboard::Kind() const {
    static const BoardKind kind{LeaderboardsController::CountryLeaderboardUrl,
                                "Country leaderboard success: ", 200, &NS_BackEnd::User::countryRank, false};
    return kind;
}

bool* CountryBackLeaderboard::RefreshFlag() const {
    NS_Singleton::GameController* game = NS_Singleton::GameController::controller;
    // Points into the live config, so a write through it changes the controller's own flag; null
    // without a game controller.
    return game != nullptr ? &game->leaderboardRefreshConfig.refreshCountryData : nullptr;
}

void CountryBackLeaderboard::KeepAnswer(std::string wrapped) {
    if (LeaderboardsController* boards = LeaderboardsController::controller) {
        boards->countryResponseJson = std::move(wrapped);
    }
}

} // namespace QuorvexAstronaut::NS_Core
