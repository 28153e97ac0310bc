/*
 * Turns anchors, pivot, offset and size delta into a laid-out size and pivot position, and answers
 * corner and hit queries from them. The setters change only the inputs and mark the canvas, while
 * the laid-out values stay as they were until Place or SetLaidOut runs. Code that needs a new size
 * right after a setter therefore has to wait for a layout pass or force one.
 */
#include "platform/ui/RectTransform.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiMath.h"

namespace Platform {

void RectTransform::OnEnable() { MarkLayoutDirty(); }
void RectTransform::OnDisable() { MarkLayoutDirty(); }

void RectTransform::SetAnchorMin(Vector2 value) { SetAnchors(value, maxAnchor); }
void RectTransform::SetAnchorMax(Vector2 value) { SetAnchors(minAnchor, value); }
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    // Unchanged values mark nothing, so code that sets them every frame costs no layout.
    if (min == minAnchor && max == maxAnchor) {
        return;
    }
    minAnchor = min;
    maxAnchor = max;
    MarkLayoutDirty();
}
void RectTransform::SetPivot(Vector2 value) {
    if (value == pivotPoint) {
        return;
    }
    pivotPoint = value;
    MarkLayoutDirty();
}
void RectTransform::SetAnchoredPosition(Vector2 value) {
    if (value == position) {
        return;
    }
    position = value;
    MarkLayoutDirty();
}
void RectTransform::SetSizeDelta(Vector2 value) {
    if (value == delta) {
        return;
    }
    delta = value;
    MarkLayoutDirty();
}

void RectTransform::SetSize(Vector2 wanted) {
    // The spread of the anchors is only known against the parent's laid-out size.
    Vector2 parentSize = laidSize;
    // If no parent rectangle is found, this element's own laid-out size stands in for it.
    if (Transform* parent = transform().parent()) {
        if (auto* parentRect = parent->gameObject().GetComponent<RectTransform>()) {
            parentSize = parentRect->size();
        }
    }
    // Anchors 0 and 1 in a parent 400 wide and a wanted width of 300 store -100. The size holds
    // for the parent's present size only and follows it again when the parent is resized.
    SetSizeDelta({wanted.x - (maxAnchor.x - minAnchor.x) * parentSize.x,
                  wanted.y - (maxAnchor.y - minAnchor.y) * parentSize.y});
}

void RectTransform::Stretch() {
    // Writing the fields directly marks the canvas once for all of them; the pivot is left as it
    // is.
    minAnchor = {0, 0};
    maxAnchor = {1, 1};
    position = {};
    delta = {};
    MarkLayoutDirty();
}

void RectTransform::Place(Vector2 parentSize, Vector2 parentPivot) {
    // The parent's local origin is its pivot, so a parent 400 wide with pivot 0.5 starts at -200.
    const Vector2 parentMin{-parentPivot.x * parentSize.x, -parentPivot.y * parentSize.y};
    const Vector2 anchorLow{parentMin.x + minAnchor.x * parentSize.x, parentMin.y + minAnchor.y * parentSize.y};
    const Vector2 anchorHigh{parentMin.x + maxAnchor.x * parentSize.x, parentMin.y + maxAnchor.y * parentSize.y};
    // In that parent, anchors 0.25 and 0.75 lie at -100 and 100, and a delta of 20 makes the width
    // 220.
    laidSize = {anchorHigh.x - anchorLow.x + delta.x, anchorHigh.y - anchorLow.y + delta.y};
    // The delta does not move the pivot, so the extra size spreads around it: pivot 0.5 adds 10 on
    // each side, pivot 0 adds all 20 on the right.
    laidPivot = {anchorLow.x + (anchorHigh.x - anchorLow.x) * pivotPoint.x + position.x,
                 anchorLow.y + (anchorHigh.y - anchorLow.y) * pivotPoint.y + position.y};
}

// Anchors, offset and delta stay untouched, so the element's own size can still be worked out
// after a group has resized it.
void RectTransform::SetLaidOut(Vector2 pivotInParent, Vector2 laidOutSize) {
    laidPivot = pivotInParent;
    laidSize = laidOutSize;
}

Canvas* RectTransform::canvas() const { return gameObject().GetComponentInParent<Canvas>(); }

void RectTransform::MarkLayoutDirty() const {
    if (Canvas* root = canvas()) {
        root->MarkLayoutDirty();
    }
}

void RectTransform::GetWorldCorners(Vector2 corners[4]) const {
    const UiAffine toCanvas = UiAffine::ToCanvas(*this);
    const Vector2 min = rectMin();
    const Vector2 max{min.x + laidSize.x, min.y + laidSize.y};
    corners[0] = toCanvas.Apply(min);
    corners[1] = toCanvas.Apply({min.x, max.y});
    corners[2] = toCanvas.Apply(max);
    corners[3] = toCanvas.Apply({max.x, min.y});
}

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const { return UiAffine::ToCanvas(*this).Invert(canvasPoint); }

bool RectTransform::ContainsCanvasPoint(Vector2 canvasPoint) const {
    const Vector2 local = CanvasToLocal(canvasPoint);
    const Vector2 min = rectMin();
    // All four edges count as inside, so a point on the border shared by two neighbours hits both.
    return local.x >= min.x && local.y >= min.y && local.x <= min.x + laidSize.x && local.y <= min.y + laidSize.y;
}

} // namespace Platform
