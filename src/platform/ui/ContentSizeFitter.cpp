/*
 * Adjusts a rectangle's sizeDelta during layout so that its final size equals the measured
 * content. Width is settled first, because the height of wrapped text depends on it. Switching the
 * fitter on or off marks the layout dirty.
 */
#include "platform/ui/ContentSizeFitter.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

namespace {

const RectTransform* ParentRect(const RectTransform& self) {
    const Transform* parent = self.transform().parent();
    return parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

// Looks for an active layout group among the parent's components; a disabled one does not count,
// nor does a missing parent.
bool PlacedByGroup(const RectTransform* parent) {
    if (parent == nullptr) {
        return false;
    }
    const GameObject& object = parent->gameObject();
    for (int i = 0; i < object.componentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (dynamic_cast<ILayoutGroup*>(&component) != nullptr && component.isActiveAndEnabled()) {
            return true;
        }
    }
    return false;
}

} // namespace

void ContentSizeFitter::OnEnable() {
    MarkLayoutDirty();
}
void ContentSizeFitter::OnDisable() {
    MarkLayoutDirty();
}

void ContentSizeFitter::MarkLayoutDirty() const {
    if (const auto* rect = gameObject().GetComponent<RectTransform>()) {
        rect->MarkLayoutDirty();
    }
}

void ContentSizeFitter::FitSelf(RectTransform& self) {
    if (horizontalFit == FitMode::Unconstrained && verticalFit == FitMode::Unconstrained) {
        return;
    }
    const RectTransform* parent = ParentRect(self);
    // Without a parent rectangle its own size stands in.
    const Vector2 parentSize = parent != nullptr ? parent->size() : self.size();
    const Vector2 spread = self.anchorMax() - self.anchorMin();
    Vector2 delta = self.sizeDelta();
    if (horizontalFit != FitMode::Unconstrained) {
        const float width = horizontalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(self, 0)
                                                              : LayoutUtility::GetPreferredSize(self, 0);
        // The anchors already contribute their spread times the parent's size, so only the rest
        // goes into the delta: content 300 wide, stretched 0 to 1 in a parent of 400, gives 300 -
        // 400 = -100.
        delta.x = width - spread.x * parentSize.x;
    }
    if (verticalFit != FitMode::Unconstrained) {
        if (!PlacedByGroup(parent)) {
            // A wrapping text measures its height at the rectangle's width: give it this pass's
            // width now. The canvas places the rectangle right after, so nothing else sees this.
            const Vector2 size = self.size();
            self.SetLaidOut(self.localPivotPosition(), {spread.x * parentSize.x + delta.x, size.y});
        }
        // Under an active layout group the rectangle was left alone above, so the height is
        // measured with the size it already has.
        const float height = verticalFit == FitMode::MinSize ? LayoutUtility::GetMinSize(self, 1)
                                                             : LayoutUtility::GetPreferredSize(self, 1);
        delta.y = height - spread.y * parentSize.y;
    }
    // Unchanged values do not mark the canvas; changed ones do, and the running pass clears it.
    self.SetSizeDelta(delta);
}

} // namespace Platform
