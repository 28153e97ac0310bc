/*
 * Supplies what the shared distance board code asks of the global board: the list to request, the
 * field holding the rank, the refresh flag and the place for the answer.
 */
#include "meta/GlobalBackLeaderboard.h"

#include "core/GameController.h"
#include "meta/LeaderboardsController.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::LeaderboardsController;

const BackLeaderboard::BoardKind& GlobalBackLeaderboard::Kind() const {
    // Static, so the returned reference outlives the call.
    static const BoardKind kind{LeaderboardsController::GlobalLeaderboardUrl,
                                "Global leaderboard success: ", 200, &NS_BackEnd::User::globalRank, false};
    return kind;
}

bool* GlobalBackLeaderboard::RefreshFlag() const {
    NS_Singleton::GameController* game = NS_Singleton::GameController::controller;
    // Points at the controller's own flag, not a copy, so that GetItemsInternal can clear it.
    return game != nullptr ? &game->leaderboardRefreshConfig.refreshGlobalData : nullptr;
}

void GlobalBackLeaderboard::KeepAnswer(std::string wrapped) {
    if (LeaderboardsController* boards = LeaderboardsController::controller) {
        boards->globalResponseJson = std::move(wrapped);
    }
}

} // namespace QuorvexAstronaut::NS_Core
