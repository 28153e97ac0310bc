/*
 * Shows the league's rows or the reason there are none. RefreshData is the way in: it checks the
 * sign-in and the league flag, then either prepares the board and calls GetItems or hides the list
 * and lets ShowLeague pick the reason. GetItems fetches or reuses the kept rows according to the
 * refresh flag held by the game controller, and a fetch that brings rows clears that flag.
 */
#include "meta/LeagueBackLeaderboard.h"

#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "meta/LeaderboardsController.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::LeaderboardsController;

namespace {

// Static, so the reference stays valid for a fetch that ends long after GetItemsInternal has
// returned.
const BackLeaderboard::BoardKind& Kind() {
    static const BackLeaderboard::BoardKind kind{LeaderboardsController::LeagueLeaderboardUrl,
                                                 "League leaderboard success: ", 100,
                                                 &NS_BackEnd::User::leagueRank, true};
    return kind;
}

// Points into the game controller so that callers can both read and clear the flag; null while
// there is no game controller, which GetItems takes as a reason to fetch.
bool* RefreshFlag() {
    NS_Singleton::GameController* game = NS_Singleton::GameController::controller;
    return game != nullptr ? &game->leaderboardRefreshConfig.refreshLeagueData : nullptr;
}

bool LeagueActive() {
    return LeaderboardsController::controller != nullptr &&
           LeaderboardsController::controller->isLeagueActive;
}

bool LeagueFinished() {
    return LeaderboardsController::controller != nullptr &&
           LeaderboardsController::controller->isLeagueFinished;
}

} // namespace

// A missing league outranks a missing sign-in: with no league running, `show` false still gives
// the coming-soon text. The prize heading and the columns are set before that early return, so
// they are up to date in every case.
void LeagueBackLeaderboard::ShowLeague(bool show) {
    Platform::SetActive(prizeColumnText, LeagueFinished());
    Platform::SetActive(columns, show);
    if (!LeagueActive()) {
        ShowReason(kComingSoonText, lockSprite);
        return;
    }
    if (errorBg != nullptr) {
        errorBg->SetActive(false);
    }
    if (!show) {
        // The reason is written on errorBg, so it is shown again with it.
        ShowReason(kSignInText, warningSprite);
        MakeTabsInteractable(true);
    }
}

void LeagueBackLeaderboard::GetItems() {
    const bool* refresh = RefreshFlag();
    if (refresh == nullptr || *refresh) {
        GetItemsInternal();
        return;
    }
    ShowKeptRows();
}

void LeagueBackLeaderboard::GetItemsInternal() {
    StartRoutine(FetchBoard(
        Kind(),
        [this](std::string_view answer) {
            Platform::Log::Info("{0}{1}", Kind().successLog, std::string(answer));
            std::string wrapped;
            const std::size_t received = FillRows(Kind(), answer, wrapped, [](const NS_BackEnd::User& user) {
                return user.countryFlagArrayId;
            });
            // The wrapped text is kept before the flag is cleared, so a cleared flag goes with a
            // kept list when the controller exists.
            if (LeaderboardsController* boards = LeaderboardsController::controller) {
                boards->leagueResponseJson = std::move(wrapped);
            }
            // An empty answer leaves the flag set, so the next GetItems asks again instead of
            // showing an empty board from then on.
            if (bool* refresh = RefreshFlag(); refresh != nullptr && received != 0) {
                *refresh = false;
            }
        },
        [this](std::string_view failure) {
            // The league is not retried: the week's flags decide whether it is worth asking again.
            MakeTabsInteractable(true);
            Platform::Log::Info("{0}", failure);
        }));
}

// Empty because the rows are filled in the answer callback of GetItemsInternal.
void LeagueBackLeaderboard::PopulateInfo() {}

void LeagueBackLeaderboard::RefreshData() {
    if (NS_Singleton::StoreAuthentication::IsSignedIn() && LeagueActive()) {
        // ShowLeague comes first because it takes down a reason left by an earlier refresh.
        ShowLeague(true);
        ShowList(true);
        GetItems();
        return;
    }
    ShowList(false);
    MakeTabsInteractable(true);
    ShowLeague(false);
}

void LeagueBackLeaderboard::RefreshData(Action onComplete) {
    // Only starts the work: a fetch runs on as a routine, so onComplete does not mean that the
    // rows are in place.
    RefreshData();
    if (onComplete) {
        onComplete();
    }
}

// Each widget is checked separately, so a board without an icon still gets its text.
void LeagueBackLeaderboard::ShowReason(const char* text, const Platform::Sprite* picture) {
    if (errorBg != nullptr) {
        errorBg->SetActive(true);
    }
    if (comingSoonIcon != nullptr) {
        comingSoonIcon->gameObject().SetActive(true);
        comingSoonIcon->sprite = picture;
    }
    if (comingSoonText != nullptr) {
        comingSoonText->SetText(text);
    }
}

} // namespace QuorvexAstronaut::NS_Core
