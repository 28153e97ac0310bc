/*
 * Lays out a group's children in a row or a column. PlaceChildren fits the children and picks
 * those that take part, then Arrange handles widths and heights in two separate runs of
 * ArrangeAxis. In each run Totals fills childSizes with one entry per child, and those entries
 * become cells that SetChildAlongAxis writes into the children's rectangles. Measure fills the
 * same childSizes buffer, so it must not be called on a group that is in the middle of arranging.
 */
#include "platform/ui/LayoutGroup.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace Platform {

namespace {

float Along(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

void FitChild(RectTransform& child) {
    const GameObject& object = child.gameObject();
    for (int i = 0; i < object.componentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (&component == &child || !component.isActiveAndEnabled()) {
            continue;
        }
        // Several fitters on one child all run, in component order, so a later one can overwrite
        // the size an earlier one set.
        if (auto* fitter = dynamic_cast<ILayoutSelfController*>(&component)) {
            fitter->FitSelf(child);
        }
    }
}

} // namespace

void LayoutGroup::OnEnable() {
    MarkLayoutDirty();
}
void LayoutGroup::OnDisable() {
    MarkLayoutDirty();
}

void LayoutGroup::MarkLayoutDirty() const {
    if (const auto* rect = gameObject().GetComponent<RectTransform>()) {
        rect->MarkLayoutDirty();
    }
}

// The group's own rectangle must be final by now: both the left-out children and Arrange read
// self.size().
void LayoutGroup::PlaceChildren(RectTransform& self) {
    scratch.clear();
    const Transform& transform = self.transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        GameObject& object = transform.GetChild(i)->gameObject();
        RectTransform* child = object.GetComponent<RectTransform>();
        // Inactive children are neither fitted nor placed and keep the rectangle they had.
        if (child == nullptr || !object.activeInHierarchy()) {
            continue;
        }
        // The canvas fits a child only after its parent's group ran; fitting here first lets the
        // group see the fitted size. Fitting again later gives the same size and changes nothing.
        FitChild(*child);
        if (LayoutUtility::TakesPartInLayout(*child)) {
            scratch.push_back(child);
        } else {
            // The canvas does not place the children of a group: the left-out ones follow their anchors.
            child->Place(self.size(), self.pivot());
        }
    }
    Arrange(self, scratch);
}

// Unlike PlaceChildren this does not fit the children first, so a measurement sees the sizes they
// have at that moment.
void LayoutGroup::CollectChildren(const RectTransform& self, std::vector<RectTransform*>& out) {
    out.clear();
    const Transform& transform = self.transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        RectTransform* child = transform.GetChild(i)->gameObject().GetComponent<RectTransform>();
        if (child != nullptr && LayoutUtility::TakesPartInLayout(*child)) {
            out.push_back(child);
        }
    }
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
    // Anchor lists three columns per row, so the remainder is the column and the quotient the row.
    // MiddleRight is 5: 5 % 3 = 2 gives 1 across, 5 / 3 = 1 gives 0.5 down. Reordering the enum
    // would break this.
    const int index = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(index % 3) * 0.5f : static_cast<float>(index / 3) * 0.5f;
}

float LayoutGroup::StartOffset(const RectTransform& self, int axis, float required) const {
    // A group 500 wide with 10 of padding on each side and 300 of content has a surplus of 180, so
    // centred content starts at 10 + 90 = 100. Content that does not fit makes the surplus
    // negative, and centring then lets it spill over both sides equally.
    const float surplus = Along(self.size(), axis) - (required + PaddingAlong(axis));
    return (axis == 0 ? padding.left : padding.top) + surplus * AlignmentOnAxis(axis);
}

// Changes one axis and carries the other over from the child's current rectangle, so a full
// placement takes one call for each axis.
void LayoutGroup::SetChildAlongAxis(const RectTransform& self, RectTransform& child, int axis, float offset,
                                    float size) {
    // Offsets run from the group's left and top edges; canvas space has y up.
    Vector2 pivotAt = child.localPivotPosition();
    Vector2 laidSize = child.size();
    const Vector2 selfMin = self.rectMin();
    if (axis == 0) {
        laidSize.x = size;
        // Positions are relative to the group's pivot. A group 200 wide with pivot 0.5 has its
        // left edge at -100; offset 10 and a child 50 wide with pivot 0.5 give -100 + 10 + 25 =
        // -65.
        pivotAt.x = selfMin.x + offset + child.pivot().x * size;
    } else {
        laidSize.y = size;
        // The offset counts downwards from the top edge: a group 100 tall with pivot 0.5 and
        // offset 10 puts the child's top at -50 + 100 - 10 = 40.
        const float top = selfMin.y + self.size().y - offset;
        pivotAt.y = top - size + child.pivot().y * size;
    }
    child.SetLaidOut(pivotAt, laidSize);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Measure(RectTransform& self, int axis) {
    CollectChildren(self, measured);
    // Never called while this group arranges, so the scratch is free.
    return Totals(measured, axis, childSizes);
}

LayoutSizes HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis) const {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    LayoutSizes sizes;
    if (control) {
        sizes = LayoutUtility::Measure(child, axis);
    } else {
        // Equal minimum and preferred sizes keep the cell from shrinking below a child whose size
        // the group may not change.
        sizes.min = Along(LayoutUtility::OwnSize(child), axis);
        sizes.preferred = sizes.min;
    }
    if (forceExpand) {
        // This only raises the value: a child with a flexible size of 3 keeps its larger share.
        sizes.flexible = std::max(sizes.flexible, 1.0f);
    }
    return sizes;
}

LayoutSizes HorizontalOrVerticalLayoutGroup::Totals(const std::vector<RectTransform*>& children, int axis,
                                                    std::vector<LayoutSizes>& out) const {
    const float combinedPadding = PaddingAlong(axis);
    // True for the width of a column and the height of a row, where children lie side by side with
    // the edge and the largest one decides instead of the sum.
    const bool acrossAxis = isVertical != (axis == 1);
    // Starting from the padding means a group without children still measures its padding.
    LayoutSizes total{combinedPadding, combinedPadding, 0};
    out.clear();
    for (RectTransform* child : children) {
        const LayoutSizes sizes = ChildSizes(*child, axis);
        out.push_back(sizes);
        if (acrossAxis) {
            total.min = std::max(total.min, sizes.min + combinedPadding);
            total.preferred = std::max(total.preferred, sizes.preferred + combinedPadding);
            total.flexible = std::max(total.flexible, sizes.flexible);
        } else {
            total.min += sizes.min + spacing;
            total.preferred += sizes.preferred + spacing;
            total.flexible += sizes.flexible;
        }
    }
    // The loop adds spacing after each child, so one is too many: three children of 100 with
    // spacing 10 come to 330 and are corrected to 320. Without the empty check a childless group
    // would fall below its padding.
    if (!acrossAxis && !children.empty()) {
        total.min -= spacing;
        total.preferred -= spacing;
    }
    total.preferred = std::max(total.min, total.preferred);
    return total;
}

void HorizontalOrVerticalLayoutGroup::Arrange(RectTransform& self,
                                              const std::vector<RectTransform*>& children) {
    const std::vector<RectTransform*>* ordered = &children;
    if (reverseArrangement) {
        // Totals later runs on this reversed list as well, so childSizes keeps matching the
        // children by index.
        reversed.assign(children.rbegin(), children.rend());
        ordered = &reversed;
    }
    // Widths first: a wrapping text's preferred height depends on the width it was given.
    ArrangeAxis(self, *ordered, 0);
    ArrangeAxis(self, *ordered, 1);
}

void HorizontalOrVerticalLayoutGroup::ArrangeAxis(RectTransform& self,
                                                  const std::vector<RectTransform*>& children, int axis) {
    const float size = Along(self.size(), axis);
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const float alignment = AlignmentOnAxis(axis);
    // Measured anew for each axis, so the height run sees the widths that the first run has just
    // written.
    const LayoutSizes total = Totals(children, axis, childSizes);

    if (isVertical != (axis == 1)) {
        // Across the stacking axis every child gets the whole inner size, clamped to what it takes.
        const float innerSize = size - PaddingAlong(axis);
        for (std::size_t i = 0; i < children.size(); ++i) {
            RectTransform* child = children[i];
            const LayoutSizes& sizes = childSizes[i];
            // With an inner size of 300 and a preferred size of 120, a flexible child gets 300 and
            // any other 120. If the inner size is below the child's minimum, the minimum wins and
            // the child overflows.
            const float limit = sizes.flexible > 0 ? size : sizes.preferred;
            const float required = innerSize < sizes.min ? sizes.min : std::min(innerSize, limit);
            const float start = StartOffset(self, axis, required);
            if (control) {
                SetChildAlongAxis(self, *child, axis, start, required);
            } else {
                const float own = Along(LayoutUtility::OwnSize(*child), axis);
                // A child of 100 in a cell of 300 with centre alignment is shifted by (300 - 100)
                // * 0.5 = 100.
                SetChildAlongAxis(self, *child, axis, start + (required - own) * alignment, own);
            }
        }
        return;
    }

    float position = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    const float surplus = size - total.preferred;
    if (surplus > 0) {
        if (total.flexible == 0) {
            // The preferred total already contains the padding and StartOffset adds it again, so
            // it is taken out here.
            position = StartOffset(self, axis, total.preferred - PaddingAlong(axis));
        } else {
            // A surplus of 120 over a flexible total of 3 gives 40 per unit, so a child with
            // flexible size 2 grows by 80.
            flexibleMultiplier = surplus / total.flexible;
        }
    }
    // Short of room, children shrink from preferred towards their minimum together.
    float minToPreferred = 0;
    // Equal totals would divide by zero; the factor can stay 0 because there is then no range to
    // interpolate.
    if (total.min != total.preferred) {
        // With a minimum of 100, a preferred total of 300 and a size of 200 the factor is 0.5, so
        // a child ranging from 40 to 100 gets 70. The clamp stops children at their minimum, even
        // if they then overflow the group.
        minToPreferred = std::clamp((size - total.min) / (total.preferred - total.min), 0.0f, 1.0f);
    }
    for (std::size_t i = 0; i < children.size(); ++i) {
        RectTransform* child = children[i];
        const LayoutSizes& sizes = childSizes[i];
        const float cell =
            sizes.min + (sizes.preferred - sizes.min) * minToPreferred + sizes.flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(self, *child, axis, position, cell);
        } else {
            const float own = Along(LayoutUtility::OwnSize(*child), axis);
            SetChildAlongAxis(self, *child, axis, position + (cell - own) * alignment, own);
        }
        // Advances by the cell, not by the child's own size, so a smaller child still takes up its
        // whole cell.
        position += cell + spacing;
    }
}

} // namespace Platform
