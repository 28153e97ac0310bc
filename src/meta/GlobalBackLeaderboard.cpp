#include "meta/GlobalBackLeaderboard.h"

#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "meta/LeaderboardsController.h"
#include "platform/log/Log.h"
#include "platform/time/Time.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::LeaderboardsController;

namespace {

const BackLeaderboard::BoardKind& Kind() {
    static const BackLeaderboard::BoardKind kind{LeaderboardsController::GlobalLeaderboardUrl,
                                                 "Global leaderboard success: ", 200,
                                                 &NS_BackEnd::User::globalRank, false};
    return kind;
}

/// The run controller's flag for this board; null without a run controller, which means the
/// board always fetches.
bool* RefreshFlag() {
    NS_Singleton::GameController* game = NS_Singleton::GameController::controller;
    return game != nullptr ? &game->leaderboardRefreshConfig.refreshGlobalData : nullptr;
}

} // namespace

void GlobalBackLeaderboard::GetItems() {
    const bool* refresh = RefreshFlag();
    if (refresh == nullptr || *refresh) {
        GetItemsInternal();
        return;
    }
    StartRoutine(ShowKeptRowsNextFrame());
}

void GlobalBackLeaderboard::GetItemsInternal() {
    Platform::Log::Info("Getting data");
    StartRoutine(FetchBoard(
        Kind(),
        [this](std::string_view answer) {
            Platform::Log::Info("{0}{1}", Kind().successLog, std::string(answer));
            LeaderboardsController* boards = LeaderboardsController::controller;
            std::string wrapped;
            const std::size_t received = FillRows(Kind(), answer, wrapped, [](const NS_BackEnd::User& user) {
                return user.countryFlagArrayId;
            });
            if (boards != nullptr) {
                boards->globalResponseJson = std::move(wrapped);
            }
            if (bool* refresh = RefreshFlag(); refresh != nullptr && received != 0) {
                *refresh = false;
            }
        },
        [this](std::string_view failure) { RetryOrGiveUp(failure); }));
}

void GlobalBackLeaderboard::PopulateInfo() {}

void GlobalBackLeaderboard::RefreshData() {
    if (!NS_Singleton::StoreAuthentication::IsSignedIn()) {
        ShowList(false);
        // Nothing will load, so the tabs are given back now rather than never.
        MakeTabsInteractable(true);
        return;
    }
    ShowList(true);
    GetItems();
}

void GlobalBackLeaderboard::RefreshData(Action onComplete) {
    RefreshData();
    if (onComplete) {
        onComplete();
    }
}

bool GlobalBackLeaderboard::CheckTimeForUpdate(float difference) {
    const float now = Platform::Time::time();
    if (now - lastCallTime < difference) {
        return false;
    }
    lastCallTime = now;
    return true;
}

Platform::Routine GlobalBackLeaderboard::ShowKeptRowsNextFrame() {
    co_await Platform::NextFrame{};
    ShowKeptRows();
}

} // namespace QuorvexAstronaut::NS_Core
