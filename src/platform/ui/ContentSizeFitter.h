#pragma once

#include "platform/scene/Component.h"
#include "platform/ui/LayoutInterfaces.h"

namespace Platform {

class RectTransform;

/// Sizes its own rectangle to its content, per axis: to the minimum or the preferred size that
/// LayoutUtility reports (a group's children, a text's length, a sprite). Runs in the canvas's
/// layout pass before the rectangle is placed, so the new size shows in the same frame; with
/// stretched anchors it sets the sizeDelta that gives that size in the parent. A list's content
/// object pairs it with a VerticalLayoutGroup so it grows with its rows.
class ContentSizeFitter : public Component, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    void OnEnable() override;
    void OnDisable() override;

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void FitSelf(RectTransform& self) override;
    void MarkLayoutDirty() const;
};

} // namespace Platform
