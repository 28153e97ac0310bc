#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Platform {

class RectTransform;

/// Overrides what a layout group reads from its object. Sizes are reference pixels; -1 leaves a
/// value to the object's own content (its group, text, image or rectangle). An `ignoreLayout`
/// child is left out by its parent's group and placed by its own anchors instead. Changing a
/// field on a live screen takes effect after `MarkLayoutDirty`.
class LayoutElement : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    /// Share of the space left over once every child has its preferred size (0 takes none).
    float flexibleWidth = -1;
    float flexibleHeight = -1;

    void MarkLayoutDirty() const;
};

/// What a layout group reads from a child along one axis.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

/// Layout sizes of any element. `axis` 0 is the width, 1 the height.
///
///   min:       LayoutElement.min when set, else a group's padding + children's minimums, else 0;
///   preferred: LayoutElement.preferred when set, else a group's padding + children + spacing,
///              else a Text's PreferredSize(), else an Image's sprite size, else the size its
///              anchors and sizeDelta give it; never below min;
///   flexible:  LayoutElement.flexible when set, else a group's children's, else 0.
struct LayoutUtility {
    static LayoutSizes Measure(RectTransform& rect, int axis);
    static float GetMinSize(RectTransform& rect, int axis) { return Measure(rect, axis).min; }
    static float GetPreferredSize(RectTransform& rect, int axis) { return Measure(rect, axis).preferred; }
    static float GetFlexibleSize(RectTransform& rect, int axis) { return Measure(rect, axis).flexible; }
    /// The size the rectangle's anchors and sizeDelta give it in its parent's laid-out
    /// rectangle (its own size, whatever a group made of it).
    static Vector2 OwnSize(const RectTransform& rect);
    /// Whether the rectangle is laid out by its parent's group: active, with a RectTransform and
    /// no enabled LayoutElement that ignores layout.
    static bool TakesPartInLayout(const RectTransform& rect);
};

} // namespace Platform
