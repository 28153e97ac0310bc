#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Platform {

class Canvas;

/// An axis-aligned rectangle in the reference pixels of its canvas (1920x1080 by default; y up),
/// placed relative to its parent's rectangle the way common interface kits do:
///
///   the anchors mark two points of the parent rectangle (0..1 of its width and height);
///   `sizeDelta` is added to the distance between them (with equal anchors: the size itself);
///   the pivot (0..1 of this rectangle) sits at the anchors' blend by the pivot, moved by
///   `anchoredPosition`.
///
/// The object's transform adds scale and rotation about the pivot at drawing time. Every setter
/// marks the canvas for a new layout pass; a steady screen lays out nothing.
class RectTransform : public Component {
public:
    using ComponentKindOwner = RectTransform;
    static constexpr std::uint32_t kComponentKind = kKindRectTransform;
    std::uint32_t kinds() const override { return kKindRectTransform; }

    void OnEnable() override;
    void OnDisable() override;

    Vector2 anchorMin() const { return minAnchor; }
    Vector2 anchorMax() const { return maxAnchor; }
    Vector2 pivot() const { return pivotPoint; }
    Vector2 anchoredPosition() const { return position; }
    Vector2 sizeDelta() const { return delta; }
    void SetAnchorMin(Vector2 value);
    void SetAnchorMax(Vector2 value);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetPivot(Vector2 value);
    void SetAnchoredPosition(Vector2 value);
    void SetSizeDelta(Vector2 value);
    /// Sets the size whatever the anchors (sizeDelta minus the anchors' spread).
    void SetSize(Vector2 size);
    /// Anchors at the parent's corners, no offsets: fills the parent.
    void Stretch();

    /// Laid-out size and the pivot's place in the parent's local space (origin at the parent's
    /// pivot), as of the last layout pass.
    Vector2 size() const { return laidSize; }
    Vector2 localPivotPosition() const { return laidPivot; }
    /// The rectangle in this element's own space (origin at its pivot): min corner and size.
    Vector2 rectMin() const { return {-pivotPoint.x * laidSize.x, -pivotPoint.y * laidSize.y}; }
    /// The four corners in canvas space (bottom-left, top-left, top-right, bottom-right),
    /// including every scale up to the canvas; computed now.
    void GetWorldCorners(Vector2 corners[4]) const;
    /// Canvas-space point to this element's local space (origin at its pivot).
    Vector2 CanvasToLocal(Vector2 canvasPoint) const;
    bool ContainsCanvasPoint(Vector2 canvasPoint) const;

    /// The canvas this element belongs to (nearest up the hierarchy), or nullptr.
    Canvas* canvas() const;
    void MarkLayoutDirty() const;
    /// Canvas side: places this rectangle in the parent's rectangle (size, min corner in the
    /// parent's local space and the parent's pivot offset).
    void Place(Vector2 parentSize, Vector2 parentPivot);
    /// Layout groups place children directly, without marking the canvas again.
    void SetLaidOut(Vector2 pivotInParent, Vector2 laidOutSize);

    /// Promises that this element's children draw inside its rectangle (a list row): while the
    /// rectangle lies wholly outside the masks above it, the canvas skips the whole subtree.
    bool cullWhenOutsideClip = false;

private:
    Vector2 minAnchor{0.5f, 0.5f};
    Vector2 maxAnchor{0.5f, 0.5f};
    Vector2 pivotPoint{0.5f, 0.5f};
    Vector2 position;
    Vector2 delta{100, 100};
    Vector2 laidSize{100, 100};
    Vector2 laidPivot;
};

} // namespace Platform
