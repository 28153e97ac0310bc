#pragma once

namespace Platform {

class RectTransform;

/// A component that places its object's children itself (layout groups). The canvas's layout
/// pass calls it once its own rectangle is known and before the children's subtrees.
class ILayoutGroup {
public:
    virtual ~ILayoutGroup() = default;
    /// Sets each laid-out child's rectangle with `RectTransform::SetLaidOut`.
    virtual void PlaceChildren(RectTransform& self) = 0;
};

/// A component that sizes its own rectangle (content size fitter): called before the rectangle
/// is placed, so the new size takes effect in the same pass.
class ILayoutSelfController {
public:
    virtual ~ILayoutSelfController() = default;
    virtual void FitSelf(RectTransform& self) = 0;
};

} // namespace Platform
