#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/LayoutInterfaces.h"

#include <vector>

namespace Platform {

class RectTransform;

/// Base of the components that place their object's children: during the canvas's layout pass,
/// once the group's own rectangle is known, each child that takes part (active, not ignoring
/// layout) gets its rectangle from the group; the others are placed by their own anchors.
/// Children's pivots keep their meaning, anchors and anchoredPosition are not used.
/// Fields are read at each layout pass; after changing one on a live screen call
/// `MarkLayoutDirty`.
class LayoutGroup : public Component, public ILayoutGroup {
public:
    enum class Anchor {
        UpperLeft,
        UpperCenter,
        UpperRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        LowerLeft,
        LowerCenter,
        LowerRight
    };
    /// Reference pixels kept clear inside the group's rectangle.
    struct Padding {
        float left = 0;
        float right = 0;
        float top = 0;
        float bottom = 0;
    };

    void OnEnable() override;
    void OnDisable() override;

    Padding padding;
    /// Where the children sit when they need less room than the group has.
    Anchor childAlignment = Anchor::UpperLeft;

    void MarkLayoutDirty() const;
    void PlaceChildren(RectTransform& self) final;
    /// The group's own layout sizes along `axis` (0 width, 1 height), from its children.
    virtual LayoutSizes Measure(RectTransform& self, int axis) = 0;

protected:
    /// Sets the laid-out rectangles of `children`, which take part in layout, in order.
    virtual void Arrange(RectTransform& self, const std::vector<RectTransform*>& children) = 0;

    /// The children that take part in layout, in sibling order.
    static void CollectChildren(const RectTransform& self, std::vector<RectTransform*>& out);
    float PaddingAlong(int axis) const {
        return axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    }
    /// 0 at the left / top, 0.5 in the middle, 1 at the right / bottom.
    float AlignmentOnAxis(int axis) const;
    /// Distance from the left / top edge where content of `required` reference pixels (padding
    /// excluded) starts, following the alignment.
    float StartOffset(const RectTransform& self, int axis, float required) const;
    /// Places `child` along `axis` with its left / top edge `offset` from the group's left / top.
    static void SetChildAlongAxis(const RectTransform& self, RectTransform& child, int axis, float offset,
                                  float size);

private:
    std::vector<RectTransform*> scratch;
};

/// Children in a row (horizontal) or a column (vertical), `spacing` apart. With
/// `childControlWidth/Height` the group sizes the children from their layout sizes (minimum up to
/// preferred as room allows, then the rest shared by their flexible sizes); otherwise they keep
/// their own size and the group only positions them. `childForceExpand` makes every child count
/// as flexible (at least 1), so the cells fill the group; a child that keeps its size is
/// aligned inside its cell.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    /// Lays the children out last sibling first.
    bool reverseArrangement = false;

    LayoutSizes Measure(RectTransform& self, int axis) override;

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : isVertical(vertical) {}

    void Arrange(RectTransform& self, const std::vector<RectTransform*>& children) override;

private:
    LayoutSizes ChildSizes(RectTransform& child, int axis) const;
    /// Each child's sizes along `axis` into `out`, and the group's totals from them.
    LayoutSizes Totals(const std::vector<RectTransform*>& children, int axis,
                       std::vector<LayoutSizes>& out) const;
    void ArrangeAxis(RectTransform& self, const std::vector<RectTransform*>& children, int axis);

    bool isVertical;
    std::vector<RectTransform*> measured;
    std::vector<RectTransform*> reversed;
    std::vector<LayoutSizes> childSizes;
};

} // namespace Platform
