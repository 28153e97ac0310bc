#pragma once

#include "backend/User.h"
#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class GameObject;
class RectTransform;
class ScrollRect;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class LeaderboardPanelsController;
class LeagueScrollItem;

/// Base of the scrolling boards: a list of prepared rows in a scroll view, with one row (the
/// player's) scrolled into the middle of the view. Each board decides how it fills its rows and
/// when it fetches them; this base finds the view's parts and does the centring.
///
/// Before its first frame a board finds its viewport and mask and fills its rows
/// (`PopulateInfo`); each time it is switched on it finds them again, remembers the content's
/// first horizontal position, resets its error counter and refreshes (`RefreshData`).
class BackLeaderboard : public Platform::Component {
public:
    using Action = std::function<void()>;

    void Start() override;
    void OnEnable() override;

    /// Shows the league's own state (running, not started, not signed in); nothing on other
    /// boards.
    virtual void ShowLeague(bool show);
    /// The prize and relegation marks of row `index`: only the league board shows them, every
    /// other board hides them.
    virtual void ConfigurePrizeInfo(int index);
    /// Row `index`'s marks from the received list: hidden unless the league has ended; a user
    /// with a prize gets the passed mark and the amount; the bottom quarter of the list
    /// (index + 1 >= n - n / 4) gets the failed mark.
    virtual void ConfigurePrizeInfoInternal(int index);
    /// The board's rows for the current data: fetched again or kept, as the board decides.
    virtual void GetItems() = 0;
    /// The fetch itself.
    virtual void GetItemsInternal() = 0;
    /// Fills the prepared rows once, before the first frame.
    virtual void PopulateInfo() = 0;
    virtual void RefreshData() = 0;
    /// The same as `RefreshData()`, then `onComplete` (when set).
    virtual void RefreshData(Action onComplete) = 0;

    /// The highlighted colour for the player's own name (compared ignoring case), else the plain
    /// one.
    static Platform::Color GetLeaderboardItemBackgroundColor(std::string_view username);
    /// True only for a board whose exact type is the league board.
    bool IsLeagueType() const;
    /// Hides row `index`'s prize and its passed or failed mark.
    void DisableAllLeagueFinishedInfo(int index);

    /// Finds the scroll view, its content, its viewport and the viewport's mask among this
    /// object's children, each only when it is not set already.
    void ResetMask();
    /// The switch-on behaviour: parts found, first content position kept, error counter reset,
    /// `RefreshData(onComplete)` (or `RefreshData()` without one).
    void OnEnableConfig(Action onComplete);
    /// Logs "log target: " with the row's name and centres it; nothing for null.
    void ScrollDownToUserOnLeaderboard(Platform::RectTransform* target);
    /// Scrolls so that the centre of `target` (a row of the content) sits at the centre of the
    /// mask, on each axis the view scrolls, within the content's ends unless the view's movement
    /// is unrestricted. Lays the canvas out first, so the positions are this frame's. Nothing
    /// without a scroll view and a mask, or on an axis where the content fits in the view.
    void CenterOnItem(Platform::RectTransform& target);
    /// The centre of `target`'s rectangle in canvas space.
    static Platform::Vector2 GetWidgetWorldPoint(const Platform::RectTransform& target);
    /// A canvas-space point in `target`'s local space (origin at its pivot).
    static Platform::Vector2 GetWorldPointInWidget(const Platform::RectTransform& target,
                                                   Platform::Vector2 worldPoint);

    /// The list content (the scroll view's content when not set).
    Platform::RectTransform* contentRectTransform = nullptr;
    /// Shown instead of the list when the list cannot be shown.
    Platform::GameObject* errorBg = nullptr;
    Platform::ScrollRect* scrollRect = nullptr;
    /// The scroll view's viewport, in whose space the centring measures.
    Platform::RectTransform* scrollRectTransform = nullptr;
    /// The rectangle whose centre a centred row goes to (the viewport's mask).
    Platform::RectTransform* maskTransform = nullptr;
    /// Where the last centred row's centre was, in the viewport's space.
    Platform::Vector2 itemPositionFinal;
    /// The content's horizontal position on the first switch-on; -1 before.
    float contentRectPosXDefault = -1;
    float lastCallTime = 0;
    float leagueLoadDelay = 2;
    int backErrorCounter = 0;
    /// The player's row, or null.
    Platform::RectTransform* playerPos = nullptr;
    /// The prepared rows, in rank order: a top block, then a separator and a row for the player
    /// when they rank below the block.
    std::vector<LeagueScrollItem*> scrollItems;
    /// The rows of the last successful fetch.
    std::vector<NS_BackEnd::User> currentLeagueUserItemsResponse;
    /// The tabs this board makes clickable again once it has loaded (or failed to); may be null.
    LeaderboardPanelsController* leaderboardPanelsController = nullptr;

    /// What distinguishes one fetched board from another.
    struct BoardKind {
        const char* url;
        /// "Global leaderboard success: " and the like.
        const char* successLog;
        /// How many rows the top block holds (200, or 100 on the league).
        int blockSize;
        /// The player's own rank on this board, from the profile.
        int NS_BackEnd::User::*ownRank;
        /// Ranked by stars (the league) rather than by best distance.
        bool byStars;
    };

protected:
    /// Shows the list (scroll view on, `errorBg` off) or the reason it cannot be shown.
    void ShowList(bool show);
    void MakeTabsInteractable(bool interactable);
    /// Scrolls to the player's row (when known) and makes the tabs clickable.
    void ShowKeptRows();
    /// Fetches the board: the profile (for the player's own ranks), then the list. `onFetched` runs
    /// with the answer on success; `onFailed` on failure.
    Platform::Routine FetchBoard(BoardKind kind, std::function<void(std::string_view)> onFetched,
                                 std::function<void(std::string_view)> onFailed);
    /// Fills the rows from an answer (a bare JSON array of users) as described on `BoardKind`;
    /// `flagOf` names the flag position of a received user. Returns the number received; the
    /// wrapped answer goes to `wrapped`.
    std::size_t FillRows(const BoardKind& kind, std::string_view answer, std::string& wrapped,
                         const std::function<int(const NS_BackEnd::User&)>& flagOf);
    /// A failed fetch of the global or country board: the token recovery and `GetItemsInternal`
    /// again, at most three times in a row; after that the tabs clickable, the counter reset and
    /// `failure` logged.
    void RetryOrGiveUp(std::string_view failure);
    /// Writes one row: rank, name, value, background, flag.
    void FillRow(LeagueScrollItem& row, const NS_BackEnd::User& user, int rank, int flagArrayId,
                 bool byStars);
    /// The player's profile, or an empty user without a backend client.
    static const NS_BackEnd::User& OwnProfile();
};

} // namespace QuorvexAstronaut::NS_Core
