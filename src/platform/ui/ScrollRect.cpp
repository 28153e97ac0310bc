/*
 * Scrolls content inside a viewport by moving its anchoredPosition, with the edges worked out from
 * both rectangles in the viewport's space. Drags, steps and set positions move the content at
 * once, while LateUpdate adds the spring and the glide and reports changes. They share
 * CalculateOffset, which gives the correction back into range, and speed, which a drag builds up
 * and the free motion uses up. Layout has to be current before edges are read, so the moving paths
 * call EnsureLaidOut first.
 */
#include "platform/ui/ScrollRect.h"

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiMath.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Below this (reference pixels, pixels per second) a spring has arrived and a glide has stopped.
constexpr float kRestDistance = 0.01f;
constexpr float kRestSpeed = 1;

// Returns a reference into the vector, so the per-axis loops can write through it; Along is the
// reading counterpart.
float& AxisOf(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float Along(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

/// How far content pulled `overStretch` past an edge actually goes: less and less, never more
/// than the viewport's size.
float RubberDelta(float overStretch, float viewSize) {
    if (viewSize <= 0) {
        return 0;
    }
    // The result nears viewSize but stays below it: in a view of 400, a pull of 100 gives about 48
    // and a pull of 1000 about 232.
    return (1 - 1 / (std::fabs(overStretch) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(overStretch);
}

/// A critically damped spring towards `target` that settles in about `smoothTime` seconds,
/// carrying `velocity` from frame to frame; it never overshoots the target.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The floor keeps omega finite when the smoothing time is 0; the spring then arrives almost at
    // once.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    // A close fit of exp(-x), good for the step lengths of a frame.
    const float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // True when the step ended on the far side of the target from where it began. Landing on the
    // target and dropping the velocity keeps the spring from swinging back.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = 0;
    }
    return output;
}

} // namespace

void ScrollRect::Awake() {
    if (viewport == nullptr) {
        viewport = gameObject().GetComponent<RectTransform>();
    }
}

void ScrollRect::OnEnable() {
    // Takes the starting snapshot, so LateUpdate reports only what changes after enabling.
    RememberState();
}

void ScrollRect::OnDisable() {
    // A drag cut off here ends without onEndDrag, because OnEndDrag returns early once this is
    // false.
    dragging = false;
    speed = {};
    if (auto* events = gameObject().scene().engine().FindService<EventSystem>()) {
        events->Forget(*this);
    }
}

void ScrollRect::LateUpdate() {
    if (content == nullptr || View() == nullptr) {
        return;
    }
    const float deltaTime = Time::unscaledDeltaTime();
    // A frame without time would divide by zero in the drag speed below.
    if (deltaTime <= 0) {
        return;
    }
    EnsureLaidOut();
    Vector2 offset = CalculateOffset({});
    // During a drag OnDrag alone places the content; spring and glide wait for the release.
    if (!dragging && (offset != Vector2{} || speed != Vector2{})) {
        const Vector2 current = content->anchoredPosition();
        Vector2 position = current;
        for (int axis = 0; axis < 2; ++axis) {
            float& axisSpeed = AxisOf(speed, axis);
            // The choice is made per axis: one can spring back from an edge while the other still
            // glides.
            if (movementType == MovementType::Elastic && Along(offset, axis) != 0) {
                const float target = Along(current, axis) + Along(offset, axis);
                float value = SmoothDamp(Along(current, axis), target, axisSpeed, elasticity, deltaTime);
                if (std::fabs(value - target) < kRestDistance) {
                    value = target;
                    axisSpeed = 0;
                }
                // The spring keeps its own speed however slow: cutting it would stall the tail.
                AxisOf(position, axis) = value;
            } else if (inertia) {
                // Raising the rate to the frame time makes the slowdown independent of the frame
                // rate. With 0.135, a speed of 1000 falls to about 367 after half a second and 135
                // after a whole one, however many frames that takes.
                axisSpeed *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), deltaTime);
                if (std::fabs(axisSpeed) < kRestSpeed) {
                    axisSpeed = 0;
                }
                AxisOf(position, axis) += axisSpeed * deltaTime;
            } else {
                axisSpeed = 0;
            }
        }
        // The planned step is checked before it is applied, so clamped content is never placed
        // past an edge, even for one frame.
        if (movementType == MovementType::Clamped) {
            position += CalculateOffset(position - current);
        }
        SetContentPosition(position);
    }
    if (dragging && inertia) {
        // The release speed: the drag's recent movement, smoothed over a few frames so one
        // uneven frame does not fling the list.
        const Vector2 frameSpeed = (content->anchoredPosition() - previousPosition) / deltaTime;
        // At 60 frames a second the factor is about 0.17, so a frame contributes roughly a sixth
        // of its own speed. Holding still before letting go therefore fades the fling. This has to
        // run before RememberState, which overwrites previousPosition.
        speed = Vector2::Lerp(speed, frameSpeed, deltaTime * 10);
    }
    if (content->anchoredPosition() != previousPosition || GetContentBounds() != previousContent ||
        GetViewportBounds() != previousView) {
        // The snapshot is taken before the callback, so a move made inside the callback is noticed
        // in the next LateUpdate. The callback is called through a copy, which lets it replace or
        // clear onValueChanged while it runs.
        RememberState();
        const auto callback = onValueChanged;
        if (callback) {
            callback(normalizedPosition());
        }
    }
}

Vector2 ScrollRect::normalizedPosition() const {
    return {NormalizedPosition(0), NormalizedPosition(1)};
}

void ScrollRect::SetNormalizedPosition(Vector2 value) {
    SetNormalizedPosition(0, value.x);
    SetNormalizedPosition(1, value.y);
}

void ScrollRect::ScrollBy(Vector2 steps) {
    if (content == nullptr || View() == nullptr) {
        return;
    }
    EnsureLaidOut();
    // Content moves against the step: one step up at a sensitivity of 40 lowers it by 40 and
    // uncovers what is above.
    Vector2 move{horizontal ? -steps.x * scrollSensitivity : 0, vertical ? -steps.y * scrollSensitivity : 0};
    if (movementType != MovementType::Unrestricted) {
        // Elastic content stops at the edge here too, unlike in a drag. With 15 left above, a move
        // of -40 gets a correction of 25 and ends as -15.
        move += CalculateOffset(move);
    }
    SetContentPosition(content->anchoredPosition() + move);
}

ScrollRect::Bounds ScrollRect::GetContentBounds() const {
    const RectTransform* view = View();
    if (content == nullptr || view == nullptr) {
        return {};
    }
    // The content's pivot from its anchors in its parent's laid-out rectangle, as the layout
    // pass places it, but with the current anchoredPosition: no pass has to run in between.
    const Transform* parent = content->transform().parent();
    const RectTransform* parentRect =
        parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    const RectTransform& frame = parentRect != nullptr ? *parentRect : *view;
    const Vector2 frameSize = frame.size();
    const Vector2 frameMin = frame.rectMin();
    // Example on one axis: a frame 400 wide starting at -200, both anchors and the pivot at 0.5,
    // position 30 and size 600. The anchors meet at 0, the pivot lands on 30, and the bounds run
    // from -270 to 330.
    const Vector2 low{frameMin.x + content->anchorMin().x * frameSize.x,
                      frameMin.y + content->anchorMin().y * frameSize.y};
    const Vector2 high{frameMin.x + content->anchorMax().x * frameSize.x,
                       frameMin.y + content->anchorMax().y * frameSize.y};
    const Vector2 pivot = content->pivot();
    const Vector2 pivotPosition{low.x + (high.x - low.x) * pivot.x + content->anchoredPosition().x,
                                low.y + (high.y - low.y) * pivot.y + content->anchoredPosition().y};
    const Vector3 scale = content->transform().localScale();
    // The edges must match what is seen, so the content's own scale is applied; the pivot point
    // stays put under it.
    const Vector2 size{content->size().x * scale.x, content->size().y * scale.y};
    Vector2 min{pivotPosition.x - pivot.x * size.x, pivotPosition.y - pivot.y * size.y};
    Vector2 max = min + size;
    if (&frame != view) {
        // Content deeper down than a direct child: through canvas space into the viewport's.
        const UiAffine toCanvas = UiAffine::ToCanvas(frame);
        // Converting two opposite corners is enough only while the content is unrotated, as the
        // class expects.
        min = view->CanvasToLocal(toCanvas.Apply(min));
        max = view->CanvasToLocal(toCanvas.Apply(max));
    }
    return {min, max};
}

ScrollRect::Bounds ScrollRect::GetViewportBounds() const {
    const RectTransform* view = View();
    if (view == nullptr) {
        return {};
    }
    return {view->rectMin(), view->rectMin() + view->size()};
}

void ScrollRect::OnPointerDown(const PointerEventData&) {
    StopMovement();
}

void ScrollRect::OnBeginDrag(const PointerEventData& data) {
    RectTransform* view = View();
    if (content == nullptr || view == nullptr) {
        return;
    }
    // Runs before the start values are read, so both belong to the same finished layout.
    EnsureLaidOut();
    dragging = true;
    speed = {};
    // Pointer and content starts form a pair: OnDrag measures from them instead of adding up small
    // moves, so no error builds up and the content stays under the pointer.
    pointerStartLocal = view->CanvasToLocal(data.position);
    contentStartPosition = content->anchoredPosition();
    const auto callback = onBeginDrag;
    if (callback) {
        callback();
    }
}

void ScrollRect::OnDrag(const PointerEventData& data) {
    RectTransform* view = View();
    if (!dragging || content == nullptr || view == nullptr) {
        return;
    }
    const Vector2 pointerDelta = view->CanvasToLocal(data.position) - pointerStartLocal;
    const Vector2 current = content->anchoredPosition();
    // An axis that does not scroll keeps its current place whatever the pointer does.
    Vector2 position{horizontal ? contentStartPosition.x + pointerDelta.x : current.x,
                     vertical ? contentStartPosition.y + pointerDelta.y : current.y};
    const Vector2 offset = CalculateOffset(position - current);
    // Adding the offset puts the content exactly on the edge, which is the final answer for
    // clamped movement.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Vector2 viewSize = GetViewportBounds().size();
        // The offset points back into the range, so subtracting its damped length lets the content
        // out past the edge again. Pulled 100 too far in a view of 400, it ends about 48 beyond.
        position.x -= RubberDelta(offset.x, viewSize.x);
        position.y -= RubberDelta(offset.y, viewSize.y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData&) {
    // Drags that never started, for lack of content, or that OnDisable cut off report no end.
    // Otherwise speed is left as it is, for LateUpdate to glide on.
    if (!dragging) {
        return;
    }
    dragging = false;
    const auto callback = onEndDrag;
    if (callback) {
        callback();
    }
}

RectTransform* ScrollRect::View() const {
    return viewport != nullptr ? viewport : gameObject().GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::RestBounds() const {
    Bounds bounds = GetContentBounds();
    const Vector2 viewSize = GetViewportBounds().size();
    // Width grows to the right and height grows downwards, so the left and top edges stay fixed.
    // Content 200 tall in a view of 500 gets its lower edge moved to 500 below its top.
    if (bounds.size().x < viewSize.x) {
        bounds.max.x = bounds.min.x + viewSize.x;
    }
    if (bounds.size().y < viewSize.y) {
        bounds.min.y = bounds.max.y - viewSize.y;
    }
    return bounds;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    if (movementType == MovementType::Unrestricted || content == nullptr) {
        return {};
    }
    const Bounds view = GetViewportBounds();
    Bounds bounds = RestBounds();
    bounds.min += delta;
    bounds.max += delta;
    Vector2 offset;
    for (int axis = 0; axis < 2; ++axis) {
        if (!(axis == 0 ? horizontal : vertical)) {
            continue;
        }
        // The rest bounds are at least as large as the view: at most one edge can show a gap.
        if (Along(bounds.min, axis) > Along(view.min, axis)) {
            // With a view of 0..100 and content at 20..320 after the shift, the gap of 20 at the
            // low side gives an offset of -20.
            AxisOf(offset, axis) = Along(view.min, axis) - Along(bounds.min, axis);
        } else if (Along(bounds.max, axis) < Along(view.max, axis)) {
            AxisOf(offset, axis) = Along(view.max, axis) - Along(bounds.max, axis);
        }
    }
    return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
    const Bounds bounds = RestBounds();
    const Bounds view = GetViewportBounds();
    const float hidden = Along(bounds.size(), axis) - Along(view.size(), axis);
    // With next to nothing hidden there is no range to divide by, so the start value is returned.
    if (hidden <= kRestDistance) {
        return axis == 0 ? 0.0f : 1.0f;
    }
    // A view of 0..400 over content at -150..850 has 600 hidden, 150 of it before the view, which
    // reads as 0.25.
    return (Along(view.min, axis) - Along(bounds.min, axis)) / hidden;
}

// The reverse of NormalizedPosition: it finds where the low edge should be and shifts the content
// by the difference. Speed is left alone, so a running glide carries on from the new place unless
// StopMovement is called.
void ScrollRect::SetNormalizedPosition(int axis, float value) {
    if (content == nullptr || View() == nullptr) {
        return;
    }
    if (movementType != MovementType::Unrestricted) {
        value = Mathf::Clamp01(value);
    }
    EnsureLaidOut();
    const Bounds bounds = RestBounds();
    const Bounds view = GetViewportBounds();
    const float hidden = std::max(0.0f, Along(bounds.size(), axis) - Along(view.size(), axis));
    // Rest bounds are never smaller than the view, so with nothing hidden this puts the content
    // at its start edge.
    const float wantedMin = Along(view.min, axis) - value * hidden;
    Vector2 position = content->anchoredPosition();
    AxisOf(position, axis) += wantedMin - Along(bounds.min, axis);
    SetContentPosition(position);
}

// View() is used without a check, so callers must have made sure it is not null.
void ScrollRect::EnsureLaidOut() const {
    // A view built this frame still has the default laid-out sizes; the edges need real ones.
    if (Canvas* canvas = View()->canvas()) {
        canvas->ForceLayout();
    }
}

void ScrollRect::SetContentPosition(Vector2 position) {
    if (content != nullptr) {
        content->SetAnchoredPosition(position);
    }
}

void ScrollRect::RememberState() {
    previousPosition = content != nullptr ? content->anchoredPosition() : Vector2{};
    previousContent = GetContentBounds();
    previousView = GetViewportBounds();
}

} // namespace Platform
