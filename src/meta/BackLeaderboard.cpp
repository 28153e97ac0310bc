/*
 * Fills a leaderboard with the backend's ranking and brings the player's own row into view.
 * FetchBoard gets the profile and then the list, FillRows writes the answer into an existing set
 * of rows, and CenterOnItem scrolls to the player. RetryOrGiveUp handles a failure by refreshing
 * the token and asking again a limited number of times. The rows, the last answer and playerPos
 * are shared state: prize marks are worked out from the stored answer, so it has to be in place
 * before they are set. Scrolling needs the references that ResetMask finds.
 */
#include "meta/BackLeaderboard.h"

#include "backend/BackController.h"
#include "backend/CountryController.h"
#include "backend/JsonHelper.h"
#include "core/GraphicController.h"
#include "core/UiGraphicAssets.h"
#include "meta/LeaderboardPanelsController.h"
#include "meta/LeaderboardsController.h"
#include "meta/LeagueBackLeaderboard.h"
#include "meta/LeagueScrollItem.h"
#include "platform/log/Log.h"
#include "platform/net/WebRequest.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <typeinfo>

namespace QuorvexAstronaut::NS_Core {

using NS_BackEnd::User;
using NS_Singleton::BackController;
using NS_Singleton::LeaderboardsController;
using Platform::RectTransform;
using Platform::Vector2;

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // Taking unsigned char keeps bytes above 127 from reaching std::tolower as negative values,
    // which is undefined.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

void SetText(Platform::Text* text, std::string value) {
    // Rows may leave out a text field; a missing one is skipped.
    if (text != nullptr) {
        text->SetText(std::move(value));
    }
}

} // namespace

void BackLeaderboard::Start() {
    ResetMask();
    PopulateInfo();
}

void BackLeaderboard::OnEnable() {
    OnEnableConfig({});
}

void BackLeaderboard::ShowLeague(bool) {}

void BackLeaderboard::ConfigurePrizeInfo(int index) {
    if (IsLeagueType()) {
        ConfigurePrizeInfoInternal(index);
    } else {
        // Rows on other boards have both marks switched off, so nothing from a league result shows
        // there.
        DisableAllLeagueFinishedInfo(index);
    }
}

void BackLeaderboard::ConfigurePrizeInfoInternal(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= scrollItems.size()) {
        return;
    }
    LeagueScrollItem& row = *scrollItems[static_cast<std::size_t>(index)];
    const LeaderboardsController* boards = LeaderboardsController::controller;
    // Prizes and marks show only once the league has finished; until then both are switched off.
    if (boards == nullptr || !boards->isLeagueFinished) {
        row.EnablePrizeView(false);
        row.EnableLeaguePassedIndicator(false);
        return;
    }
    const int received = static_cast<int>(currentLeagueUserItemsResponse.size());
    // A prize decides first, whatever the position. The index is tested against the answer's size
    // because the player's extra row can lie beyond the list received.
    if (index < received && currentLeagueUserItemsResponse[static_cast<std::size_t>(index)].gemPrize > 0) {
        row.ConfigLeaguePassedIndicator(true);
        row.ConfigurePrizeAmount(currentLeagueUserItemsResponse[static_cast<std::size_t>(index)].gemPrize);
        row.EnablePrizeView(true);
        // The next branch covers the lower end of the list. With 20 players received the bound is
        // 20 - 5 = 15, so indexes from 14 up take it unless they have a prize. With 3 players, 3 /
        // 4 is 0 and only index 2 does. An index past the answer falls there too.
        row.EnableLeaguePassedIndicator(true);
    } else if (index + 1 >= received - received / 4) {
        row.ConfigLeaguePassedIndicator(false);
        row.EnablePrizeView(false);
    } else {
        row.EnablePrizeView(false);
        row.EnableLeaguePassedIndicator(false);
    }
}

Platform::Color BackLeaderboard::GetLeaderboardItemBackgroundColor(std::string_view username) {
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    if (assets == nullptr) {
        // Without the colour assets the background is white with zero alpha, so it does not show.
        return {1, 1, 1, 0};
    }
    return EqualsIgnoringCase(username, OwnProfile().username) ? assets->HighLightedWhite()
                                                               : assets->NoOpacityWhite();
}

bool BackLeaderboard::IsLeagueType() const {
    // Compares the exact runtime type, so a class derived from LeagueBackLeaderboard would not
    // count as a league board.
    return typeid(*this) == typeid(LeagueBackLeaderboard);
}

void BackLeaderboard::DisableAllLeagueFinishedInfo(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= scrollItems.size()) {
        return;
    }
    scrollItems[static_cast<std::size_t>(index)]->EnablePrizeView(false);
    scrollItems[static_cast<std::size_t>(index)]->EnableLeaguePassedIndicator(false);
}

// Fills in only the references that are still null, so those already set are kept and repeated
// calls change nothing. The scroll view comes first because the other three are found through it.
void BackLeaderboard::ResetMask() {
    Platform::GameObject& self = gameObject();
    if (scrollRect == nullptr) {
        scrollRect = self.GetComponentInChildren<Platform::ScrollRect>(true);
    }
    if (scrollRect == nullptr) {
        return;
    }
    if (contentRectTransform == nullptr) {
        contentRectTransform = scrollRect->content;
    }
    if (scrollRectTransform == nullptr) {
        // A scroll view without a separate viewport acts as its own.
        scrollRectTransform = scrollRect->viewport != nullptr
                                  ? scrollRect->viewport
                                  : scrollRect->gameObject().GetComponent<RectTransform>();
    }
    if (maskTransform == nullptr) {
        if (const auto* mask = scrollRect->gameObject().GetComponentInChildren<Platform::RectMask>(true)) {
            maskTransform = mask->gameObject().GetComponent<RectTransform>();
        }
    }
}

void BackLeaderboard::OnEnableConfig(Action onComplete) {
    ResetMask();
    // -1 stands for "not recorded yet", so the starting position is taken at the first showing and
    // not overwritten after the content has moved.
    if (contentRectPosXDefault == -1 && contentRectTransform != nullptr) {
        contentRectPosXDefault = contentRectTransform->anchoredPosition().x;
    }
    // Each showing has its full number of retries, whatever happened in the last one.
    backErrorCounter = 0;
    if (onComplete) {
        RefreshData(std::move(onComplete));
    } else {
        RefreshData();
    }
}

void BackLeaderboard::ScrollDownToUserOnLeaderboard(RectTransform* target) {
    if (target == nullptr) {
        return;
    }
    Platform::Log::Info("log target: {0}", target->gameObject().name());
    CenterOnItem(*target);
}

Vector2 BackLeaderboard::GetWidgetWorldPoint(const RectTransform& target) {
    Vector2 corners[4];
    target.GetWorldCorners(corners);
    // Corners 0 and 2 are taken as diagonal opposites, so their average is the centre: (0, 0) and
    // (200, 80) give (100, 40).
    return (corners[0] + corners[2]) * 0.5f;
}

Vector2 BackLeaderboard::GetWorldPointInWidget(const RectTransform& target, Vector2 worldPoint) {
    return target.CanvasToLocal(worldPoint);
}

void BackLeaderboard::CenterOnItem(RectTransform& target) {
    // All four references are needed for the sums below; if one is missing, the list keeps its
    // scroll position.
    if (scrollRect == nullptr || scrollRectTransform == nullptr || maskTransform == nullptr ||
        contentRectTransform == nullptr) {
        return;
    }
    // Rows may just have been switched on or given new text. Laying out now makes the corners read
    // below the current ones.
    if (Platform::Canvas* canvas = target.canvas()) {
        canvas->ForceLayout();
    }
    // Both centres are brought into the viewport's own space, so their difference is in the same
    // units as the sizes used for room.
    const Vector2 itemCenter = GetWorldPointInWidget(*scrollRectTransform, GetWidgetWorldPoint(target));
    const Vector2 maskCenter =
        GetWorldPointInWidget(*scrollRectTransform, GetWidgetWorldPoint(*maskTransform));
    itemPositionFinal = itemCenter;
    const Vector2 difference = maskCenter - itemCenter;
    const Vector2 room = contentRectTransform->size() - scrollRectTransform->size();
    Vector2 position = scrollRect->normalizedPosition();
    const bool clamped = scrollRect->movementType != Platform::ScrollRect::MovementType::Unrestricted;
    auto move = [clamped](float& value, bool scrolls, float offset, float span) {
        // Content that fits in the view has no scroll position to move.
        if (!scrolls || span <= 0) {
            return;
        }
        // Turns a distance into a share of the scrollable length. With content 1000 high in a view
        // of 400, room is 600; an item 150 below the mask's centre gives an offset of 150, so a
        // position of 1 becomes 0.75.
        value -= offset / span;
        // Rows near either end cannot be centred without scrolling past the content, so the
        // position stops at 0 or 1 unless movement is unrestricted.
        if (clamped) {
            value = std::clamp(value, 0.0f, 1.0f);
        }
    };
    move(position.x, scrollRect->horizontal, difference.x, room.x);
    move(position.y, scrollRect->vertical, difference.y, room.y);
    scrollRect->SetNormalizedPosition(position);
}

void BackLeaderboard::ShowList(bool show) {
    // A scroll view on the board's own object is the board: switching it off would stop it.
    if (scrollRect != nullptr && &scrollRect->gameObject() != &gameObject()) {
        scrollRect->gameObject().SetActive(show);
    }
    // The error background is the opposite of the list: one is shown when the other is hidden.
    if (errorBg != nullptr) {
        errorBg->SetActive(!show);
    }
}

void BackLeaderboard::MakeTabsInteractable(bool interactable) {
    if (leaderboardPanelsController != nullptr) {
        leaderboardPanelsController->MakeTabButtonsInteractable(interactable);
    }
}

void BackLeaderboard::ShowKeptRows() {
    // Uses the row found by the last FillRows. When there is none, only the tabs are switched back
    // on.
    if (playerPos != nullptr) {
        ScrollDownToUserOnLeaderboard(playerPos);
    }
    MakeTabsInteractable(true);
}

// Calls exactly one of the two callbacks when it runs to its end, and neither may be empty.
// Arguments are taken by value so that they outlive the waits.
Platform::Routine BackLeaderboard::FetchBoard(BoardKind kind, std::function<void(std::string_view)> onFetched,
                                              std::function<void(std::string_view)> onFailed) {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        onFailed("no backend client LeagueError ");
        co_return;
    }
    // The player's own ranks come from the profile. It is fetched before the list rather than
    // alongside it, so the extra row below the list never shows a rank older than the list.
    co_await back->GetUserInfo(false);
    // No result of the profile fetch is looked at, so the list is requested even if the profile
    // could not be renewed.
    auto request = std::make_shared<Platform::WebRequest>(BackController::Url(kind.url), "GET");
    bool succeeded = false;
    co_await back->GetRequest(request, true, [&succeeded] { succeeded = true; }, {});
    if (succeeded) {
        // The text is passed as a view of the request's answer and must be copied if it is needed
        // after the callback returns.
        onFetched(request->text());
    } else {
        onFailed(request->error() + " LeagueError " + request->text());
    }
}

// Rows are laid out as blockSize list entries, then a separator, then the player's own row. With a
// block of 100, indexes 0 to 99 are the list, 100 the separator and 101 the own row. Returns how
// many users were received, which can be more than the rows filled.
std::size_t BackLeaderboard::FillRows(const BoardKind& kind, std::string_view answer, std::string& wrapped,
                                      const std::function<int(const User&)>& flagOf) {
    backErrorCounter = 0;
    wrapped = NS_BackEnd::JsonHelper::FixJson(answer);
    currentLeagueUserItemsResponse = NS_BackEnd::JsonHelper::FromJson<User>(wrapped);
    const std::size_t received = currentLeagueUserItemsResponse.size();
    for (std::size_t i = 0; i < scrollItems.size(); ++i) {
        // Rows left over from a longer earlier answer are switched off here.
        scrollItems[i]->gameObject().SetActive(i < received);
    }
    const User& own = OwnProfile();
    playerPos = nullptr;
    const std::size_t block = static_cast<std::size_t>(kind.blockSize);
    for (std::size_t i = 0; i < received && i < block && i < scrollItems.size(); ++i) {
        const User& user = currentLeagueUserItemsResponse[i];
        LeagueScrollItem& row = *scrollItems[i];
        FillRow(row, user, static_cast<int>(i) + 1, flagOf(user), kind.byStars);
        // The player is recognised by name, ignoring case; this row becomes the scroll target.
        if (EqualsIgnoringCase(user.username, own.username)) {
            playerPos = row.gameObject().GetComponent<RectTransform>();
        }
        ConfigurePrizeInfo(static_cast<int>(i));
    }
    if (block + 1 < scrollItems.size()) {
        LeagueScrollItem& separator = *scrollItems[block];
        LeagueScrollItem& ownRow = *scrollItems[block + 1];
        // The first loop may have switched these two on if the answer was longer than the block,
        // so they are hidden before the rank is tested.
        separator.gameObject().SetActive(false);
        ownRow.gameObject().SetActive(false);
        // With a block of 100, rank 100 is already in the list and adds nothing, while rank 101
        // shows the separator and the extra row.
        if (own.*kind.ownRank > kind.blockSize) {
            if (kind.byStars) {
                Platform::Log::Info("after 100");
            }
            separator.gameObject().SetActive(true);
            ownRow.gameObject().SetActive(true);
            FillRow(ownRow, own, own.*kind.ownRank, own.countryFlagArrayId, kind.byStars);
            ConfigurePrizeInfo(kind.blockSize + 1);
        }
    }
    // The player is not in the list, so the target is the last row, which is the own row when
    // there are exactly blockSize + 2 rows.
    if (playerPos == nullptr && !scrollItems.empty()) {
        playerPos = scrollItems.back()->gameObject().GetComponent<RectTransform>();
    }
    ScrollDownToUserOnLeaderboard(playerPos);
    MakeTabsInteractable(true);
    return received;
}

void BackLeaderboard::RetryOrGiveUp(std::string_view failure) {
    constexpr int kMaxRetries = 3;
    BackController* back = BackController::controller;
    // Failures that find the counter at 0, 1 or 2 are tried again; the fourth in a row gives up.
    // Without a backend client there is nothing to retry with, so it gives up at once.
    if (back != nullptr && backErrorCounter < kMaxRetries) {
        ++backErrorCounter;
        // Started on this board, so the recovery ends with it and never calls a board that is gone.
        StartRoutine(back->RefreshJwt(
            false, [this] { GetItemsInternal(); }, [this] { GetItemsInternal(); }));
        return;
    }
    // Only giving up touches the tabs here; during retries they stay as they were.
    MakeTabsInteractable(true);
    backErrorCounter = 0;
    Platform::Log::Info("{0}", failure);
}

void BackLeaderboard::FillRow(LeagueScrollItem& row, const User& user, int rank, int flagArrayId,
                              bool byStars) {
    // Coloured by name, so the player's row is highlighted both inside the list and below it.
    row.ChangeBackgroundImageColor(GetLeaderboardItemBackgroundColor(user.username));
    SetText(row.rankText, std::to_string(rank));
    SetText(row.playerNameText, user.username);
    if (byStars) {
        SetText(row.starPointsText, std::to_string(user.currentLeagueStarsScore));
    } else {
        char meters[32];
        // Metres are shown with one decimal, so 1234.56 becomes "1234.6". An extremely large value
        // is cut to the buffer, not written past it.
        std::snprintf(meters, sizeof meters, "%.1f", static_cast<double>(user.metersHighScore));
        SetText(row.starPointsText, meters);
    }
    const NS_Singleton::CountryController* countries = NS_Singleton::CountryController::controller;
    // An index outside the flag list loads nothing and leaves the row's flag image as it was.
    if (countries != nullptr && flagArrayId >= 0 &&
        static_cast<std::size_t>(flagArrayId) < countries->countryFlags.size()) {
        NS_Singleton::GraphicController::LoadImage(
            BackController::Url(countries->countryFlags[static_cast<std::size_t>(flagArrayId)].imgPath),
            row.flagImage, {});
    }
}

const User& BackLeaderboard::OwnProfile() {
    // Static, so the reference returned without a backend client stays valid. Otherwise callers
    // get the live login data, not a copy, and see later changes to it.
    static const User kNobody;
    const BackController* back = BackController::controller;
    return back != nullptr ? back->loginInfo.loginResponse.user : kNobody;
}

} // namespace QuorvexAstronaut::NS_Core
