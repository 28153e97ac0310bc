/*
 * Fills the ranking rows from the backend's answer and decides which notice the player sees
 * instead. A refresh must find the player signed in and the hunt active before `GetItemsInternal`
 * starts `Fetch`, which updates the profile, requests the board and hands the answer to `OnBoard`.
 * `OnBoard` stores the parsed list before filling rows, because `ConfigurePrizeInfoInternal` reads
 * prizes back from that list by index. Notices go through `ShowReason`, where a later call
 * overwrites an earlier one, so call order decides the text.
 */
#include "meta/StarHuntBackLeaderboard.h"

#include "backend/BackController.h"
#include "backend/JsonHelper.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/GraphicController.h"
#include "meta/LeaderboardsController.h"
#include "meta/LeagueScrollItem.h"
#include "meta/StarHuntController.h"
#include "platform/log/Log.h"
#include "platform/math/Format.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <memory>
#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_BackEnd::User;
using NS_Singleton::BackController;
using NS_Singleton::StarHuntController;
using NS_Singleton::StoreAuthentication;

namespace {

// Tests the active flag alone: an ended hunt still flagged active passes here, and
// `CheckLeagueStarted` adds `PrizeClaimed` to tell that case apart.
bool HuntActive() {
    return StarHuntController::controller != nullptr && StarHuntController::controller->isStarHuntActive;
}

bool PrizeClaimed() {
    return StarHuntController::controller != nullptr &&
           StarHuntController::controller->StarHuntRewardClaimed();
}

} // namespace

void StarHuntBackLeaderboard::RefreshData(Action onComplete) {
    if (StoreAuthentication::IsSignedIn() && HuntActive()) {
        ShowLeague(true);
        ShowList(true);
        GetItemsInternal(std::move(onComplete));
        return;
    }
    // The callback runs before the hiding below, so `ShowLeague(false)` has the last word on the
    // notice even if the callback touches the panel.
    if (onComplete) {
        onComplete();
    }
    ShowList(false);
    ShowLeague(false);
}

// Fetches nothing and changes nothing; the overload taking an `Action` does the work and accepts
// an empty one.
void StarHuntBackLeaderboard::RefreshData() {}

void StarHuntBackLeaderboard::ShowLeague(bool show) {
    // Must come first: with the hunt running it switches `errorBg` off, which would hide the
    // sign-in reason if that were shown before it.
    CheckLeagueStarted();
    if (!show && HuntActive()) {
        ShowReason(kSignInText, warningSprite);
    }
}

void StarHuntBackLeaderboard::GetItems() {
    GetItemsInternal({});
}

void StarHuntBackLeaderboard::GetItems(Action onComplete) {
    GetItemsInternal(std::move(onComplete));
}

void StarHuntBackLeaderboard::GetItemsInternal(Action onComplete) {
    // The home button refreshes this board while the event screen holding it is closed, and a
    // closed object runs no routine: the backend client carries the fetch then.
    if (!gameObject().activeInHierarchy()) {
        // Without a backend client the fetch is dropped and `onComplete` does not run.
        if (BackController* back = BackController::controller) {
            back->StartRoutine(Fetch(std::move(onComplete)));
        }
        return;
    }
    StartRoutine(Fetch(std::move(onComplete)));
}

// Calling with no argument lands here and fetches nothing, which is why `GetItems` passes an
// explicit `{}` to reach the `Action` overload.
void StarHuntBackLeaderboard::GetItemsInternal() {}

void StarHuntBackLeaderboard::ConfigurePrizeInfoInternal(int index) {
    const int received = static_cast<int>(currentLeagueUserItemsResponse.size());
    const int prize = index >= 0 && index < received
                          ? currentLeagueUserItemsResponse[static_cast<std::size_t>(index)].gemPrize
                          : -1;
    SetGemColor(prize, index);
}

void StarHuntBackLeaderboard::PopulateInfo() {}

void StarHuntBackLeaderboard::CheckLeagueStarted() {
    if (HuntActive() && !PrizeClaimed()) {
        // Only the background is switched off; the icon and text keep their last content until
        // `ShowReason` sets them again.
        if (errorBg != nullptr) {
            errorBg->SetActive(false);
        }
        return;
    }
    ShowReason(kComingSoonText, lockSprite);
}

bool StarHuntBackLeaderboard::CheckLeagueConnectivity() {
    if (StoreAuthentication::IsSignedIn()) {
        return true;
    }
    ShowLeague(false);
    // Overwrites whatever `ShowLeague(false)` chose. With no hunt running, that call leaves the
    // coming-soon text, so a signed-out player gets the sign-in text here but the coming-soon one
    // from `RefreshData`.
    ShowReason(kSignInText, warningSprite);
    return false;
}

void StarHuntBackLeaderboard::SetGemColor(int prizeAmount, int index) {
    // The negative test has to precede the cast, since -1 as `std::size_t` becomes a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= scrollItems.size()) {
        return;
    }
    LeagueScrollItem& row = *scrollItems[static_cast<std::size_t>(index)];
    if (row.gemIcon != nullptr) {
        // Prizes of 0 and -1 both give opacity 0.3; from 1 gem up the icon is fully opaque.
        NS_Singleton::GraphicController::SetImageOpacity(row.gemIcon, row.gemIcon->color,
                                                         prizeAmount <= 0 ? 0.3f : 1.0f);
    }
    row.ConfigurePrizeAmountStarHunt(prizeAmount);
    if (row.leaguePassedStatusIndicator != nullptr) {
        row.leaguePassedStatusIndicator->gameObject().SetActive(false);
    }
}

void StarHuntBackLeaderboard::ShowReason(const char* text, const Platform::Sprite* picture) {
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

// Runs `onComplete` only after `OnBoard` has filled the rows; a missing client or a failed request
// ends the routine without it.
Platform::Routine StarHuntBackLeaderboard::Fetch(Action onComplete) {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        co_return;
    }
    // The profile first: the player's own row below the list shows the rank of the same moment.
    co_await back->GetUserInfo(
        false, [this] { CheckLeagueStarted(); }, [this] { CheckLeagueStarted(); });
    auto request = std::make_shared<Platform::WebRequest>(
        BackController::Url(StarHuntController::StarHuntLeaderboardUrl), "GET");
    // The callback writes to this local by reference; that holds because the coroutine's frame
    // keeps it alive across the `co_await`.
    bool succeeded = false;
    co_await back->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (!succeeded) {
        Platform::Log::Info(request->error() + " LeagueError " + request->text());
        co_return;
    }
    OnBoard(request->text());
    if (onComplete) {
        onComplete();
    }
}

void StarHuntBackLeaderboard::OnBoard(std::string_view answer) {
    backErrorCounter = 0;
    Platform::Log::Info("League leaderboard success: " + std::string(answer));
    std::string wrapped = NS_BackEnd::JsonHelper::FixJson(answer);
    // Parsed before `wrapped` is moved into the leaderboards controller below; swapping the two
    // would parse a moved-from string.
    currentLeagueUserItemsResponse = NS_BackEnd::JsonHelper::FromJson<User>(wrapped);
    if (auto* boards = NS_Singleton::LeaderboardsController::controller) {
        boards->leagueResponseJson = std::move(wrapped);
    }
    const std::size_t received = currentLeagueUserItemsResponse.size();
    // An empty answer leaves the refresh flag as it was.
    if (auto* game = NS_Singleton::GameController::controller; game != nullptr && received != 0) {
        game->leaderboardRefreshConfig.refreshLeagueData = false;
    }
    for (std::size_t i = 0; i < scrollItems.size(); ++i) {
        scrollItems[i]->gameObject().SetActive(i < received);
    }
    const User& own = OwnProfile();
    playerPos = nullptr;
    const std::size_t block = kBlockSize;
    // Three limits apply: users received, the block of 100 and the rows that exist. With 40 users
    // and 102 rows, rows 0 to 39 are filled and the rest were switched off above.
    for (std::size_t i = 0; i < received && i < block && i < scrollItems.size(); ++i) {
        const User& user = currentLeagueUserItemsResponse[i];
        LeagueScrollItem& row = *scrollItems[i];
        // The rank shown is the position in the answer plus one, so the board relies on the
        // backend's order and does not sort.
        FillRow(row, user, static_cast<int>(i) + 1, user.countryFlagArrayId, true);
        if (row.starPointsText != nullptr) {
            row.starPointsText->SetText(std::to_string(user.currentStarHuntScore));
        }
        if (Platform::EqualsIgnoringCase(user.username, own.username)) {
            playerPos = row.gameObject().GetComponent<Platform::RectTransform>();
        }
        ConfigurePrizeInfoInternal(static_cast<int>(i));
    }
    // Row 100 is the separator and row 101 the player's own, so at least 102 rows are needed. Both
    // are switched off first, overriding what the loop over `received` set.
    if (block + 1 < scrollItems.size()) {
        LeagueScrollItem& separator = *scrollItems[block];
        LeagueScrollItem& ownRow = *scrollItems[block + 1];
        separator.gameObject().SetActive(false);
        ownRow.gameObject().SetActive(false);
        // Rank 100 still belongs to the block above; rank 101 is the first to switch on the two
        // extra rows.
        if (own.starHuntRank > kBlockSize) {
            separator.gameObject().SetActive(true);
            ownRow.gameObject().SetActive(true);
            Platform::Log::Info("after 100");
            FillRow(ownRow, own, own.starHuntRank, own.countryFlagArrayId, true);
            if (ownRow.starPointsText != nullptr) {
                ownRow.starPointsText->SetText(std::to_string(own.currentStarHuntScore));
            }
            ConfigurePrizeInfoInternal(kBlockSize + 1);
        }
    }
    // No listed name matched, so the scroll target falls back to the last row. With exactly 102
    // rows that is the player's own row at index 101.
    if (playerPos == nullptr && !scrollItems.empty()) {
        playerPos = scrollItems.back()->gameObject().GetComponent<Platform::RectTransform>();
    }
    ScrollDownToUserOnLeaderboard(playerPos);
}

} // namespace QuorvexAstronaut::NS_Core
