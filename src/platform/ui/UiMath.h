#pragma once

#include "platform/math/Vector.h"

namespace Platform {

class RectTransform;

/// A 2-D affine map between interface spaces: p' = M p + t.
struct UiAffine {
    float a = 1, b = 0, c = 0, d = 1; // x' = a*x + c*y, y' = b*x + d*y
    float tx = 0, ty = 0;

    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 Invert(Vector2 p) const;
    UiAffine Then(const UiAffine& inner) const;
    /// Scale (x, y) about the origin along this map's axes.
    float ScaleX() const;
    float ScaleY() const;
    /// Rotation of the x axis, degrees counter-clockwise.
    float RotationDegrees() const;

    /// An element's local space (origin at its pivot) to its parent's local space: its pivot
    /// position, then its transform's rotation and scale.
    static UiAffine Local(const RectTransform& element);
    /// An element's local space to canvas space.
    static UiAffine ToCanvas(const RectTransform& element);
};

} // namespace Platform
