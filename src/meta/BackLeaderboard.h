#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

#include <functional>

namespace Platform {
class GameObject;
class RectTransform;
class ScrollRect;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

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

    /// The board's rows for the current data: fetched again or kept, as the board decides.
    virtual void GetItems() = 0;
    /// The fetch itself.
    virtual void GetItemsInternal() = 0;
    /// Fills the prepared rows once, before the first frame.
    virtual void PopulateInfo() = 0;
    virtual void RefreshData() = 0;
    /// The same as `RefreshData()`, then `onComplete` (when set).
    virtual void RefreshData(Action onComplete) = 0;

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
};

} // namespace QuorvexAstronaut::NS_Core
