#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/ui/PointerEvents.h"

#include <functional>

namespace Platform {

class RectTransform;

/// A scroll view, on the view's root object: dragging anywhere in it moves `content` (a child of
/// `viewport`, which normally has a RectMask) by the pointer's movement. Pressing between the
/// rows needs something to hit: give the viewport (or the root) an Image.
///
/// Positions are reference pixels in the viewport's space. Sizes are the laid-out ones (a content
/// size fitter on the content is read, not driven; the view runs a pending layout pass before it
/// moves anything); the content's position is its current anchoredPosition, so a drag or a set
/// position reads back at once. The content is expected unrotated.
/// Content smaller than the viewport on an axis rests at the start: its left edge on the
/// viewport's left, its top edge on the viewport's top.
///
/// The motion after a drag (spring back, inertia, value-changed) runs in LateUpdate on unscaled
/// time, so menus keep scrolling while the game is paused with a time scale of 0. Every frame in
/// which the content moves costs one layout pass.
class ScrollRect : public Component,
                   public IDragHandler,
                   public IPointerDownHandler,
                   public IInitializePotentialDragHandler {
public:
    enum class MovementType {
        /// The content moves without limit.
        Unrestricted,
        /// Past an edge the content follows the pointer less and less and springs back on release.
        Elastic,
        /// The content stops at the edges.
        Clamped,
    };
    /// A rectangle in the viewport's local space (origin at its pivot).
    struct Bounds {
        Vector2 min;
        Vector2 max;
        Vector2 size() const { return max - min; }
        bool operator==(const Bounds&) const = default;
    };

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    /// The visible window; this object's own rectangle when left null.
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    /// Elastic: the smoothing time, in seconds, of the spring back to the edge.
    float elasticity = 0.1f;
    bool inertia = true;
    /// Part of the speed left after one second of free motion (0: stops at once, 1: never slows).
    float decelerationRate = 0.135f;
    /// Reference pixels per step of `ScrollBy`.
    float scrollSensitivity = 40;

    /// Called when a drag on the view starts and ends.
    std::function<void()> onBeginDrag;
    std::function<void()> onEndDrag;
    /// Called from LateUpdate in a frame where the content moved or a size changed, with the new
    /// normalised position.
    std::function<void(Vector2)> onValueChanged;

    /// 0..1 per axis: horizontal 0 shows the left edge of the content, vertical 1 its top. Past an
    /// edge (elastic overshoot, unrestricted) it goes beyond 0..1. Content smaller than the
    /// viewport reads as the start (0 horizontally, 1 vertically).
    Vector2 normalizedPosition() const;
    /// Moves the content at once; the value is kept to 0..1 unless the movement is unrestricted.
    /// Content smaller than the viewport goes to the start whatever the value.
    void SetNormalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }

    /// Reference pixels per second of the content's free motion (inertia, spring back).
    Vector2 velocity() const { return speed; }
    void SetVelocity(Vector2 value) { speed = value; }
    void StopMovement() { speed = {}; }
    /// A press anywhere on the list, even on a button in it, stops a fling.
    void OnInitializePotentialDrag(const PointerEventData&) override { StopMovement(); }
    bool isDragging() const { return dragging; }

    /// A wheel or key step: positive y shows what is above, positive x what is to the right, by
    /// `scrollSensitivity` reference pixels a step. Stops at the edges unless unrestricted.
    void ScrollBy(Vector2 steps);

    /// The content's rectangle as of now (current position, last laid-out size).
    Bounds GetContentBounds() const;
    Bounds GetViewportBounds() const;

    /// A press on the view stops its motion (a finger catching a flung list).
    void OnPointerDown(const PointerEventData& data) override;
    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

private:
    RectTransform* View() const;
    /// The content's bounds with an axis where it is smaller than the viewport grown to the
    /// viewport's size from the start edge, so the edge rules treat it like a full page.
    Bounds RestBounds() const;
    /// The move that brings the content, shifted by `delta`, back inside its range (zero when it
    /// is inside, on axes that do not scroll, and when unrestricted).
    Vector2 CalculateOffset(Vector2 delta) const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);
    /// Runs the canvas's layout pass if anything changed, so the sizes read are this frame's.
    void EnsureLaidOut() const;
    void SetContentPosition(Vector2 position);
    void RememberState();

    Vector2 speed;
    bool dragging = false;
    Vector2 pointerStartLocal;
    Vector2 contentStartPosition;
    Vector2 previousPosition;
    Bounds previousContent;
    Bounds previousView;
};

} // namespace Platform
