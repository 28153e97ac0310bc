/*
 * Turns positions between the local spaces of interface elements and canvas space. Local builds
 * one element's map from its rotation, scale and pivot position; ToCanvas chains these maps up the
 * parents with Then until it meets an object with a Canvas or runs out of rectangles. Invert takes
 * a point the other way, from the outer space back into the element.
 */
#include "platform/ui/UiMath.h"

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace Platform {

// Solves p = M q + t for q by removing the offset, then applying the inverse matrix. With a = 2, d
// = 4, tx = 10 and the rest 0, p = (14, 8) becomes (4, 8) and gives (2, 2).
Vector2 UiAffine::Invert(Vector2 p) const {
    const float det = a * d - b * c;
    // A map with a zero scale squashes the plane and has no inverse; a default Vector2 comes back
    // instead of a division by zero.
    if (std::fabs(det) < 1e-12f) {
        return {};
    }
    const float x = p.x - tx;
    const float y = p.y - ty;
    return {(d * x - c * y) / det, (-b * x + a * y) / det};
}

// The result applies `inner` first and this map second, so the outer map goes on the left:
// parent.Then(child). Swapping them gives another map once rotation or uneven scale is involved.
UiAffine UiAffine::Then(const UiAffine& inner) const {
    UiAffine r;
    r.a = a * inner.a + c * inner.b;
    r.b = b * inner.a + d * inner.b;
    r.c = a * inner.c + c * inner.d;
    r.d = b * inner.c + d * inner.d;
    const Vector2 t = Apply({inner.tx, inner.ty});
    r.tx = t.x;
    r.ty = t.y;
    return r;
}

float UiAffine::ScaleX() const { return std::sqrt(a * a + b * b); }
float UiAffine::ScaleY() const { return std::sqrt(c * c + d * d); }
float UiAffine::RotationDegrees() const { return std::atan2(b, a) * Mathf::Rad2Deg; }

UiAffine UiAffine::Local(const RectTransform& element) {
    const Transform& transform = element.transform();
    const float radians = transform.localRotation() * Mathf::Deg2Rad;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    const Vector3 scale = transform.localScale();
    UiAffine local;
    local.a = cs * scale.x;
    local.b = sn * scale.x;
    local.c = -sn * scale.y;
    local.d = cs * scale.y;
    local.tx = element.localPivotPosition().x;
    local.ty = element.localPivotPosition().y;
    return local;
}

UiAffine UiAffine::ToCanvas(const RectTransform& element) {
    // The canvas itself is the root of canvas space: its own pivot offset places the origin at
    // the bottom-left corner of the screen.
    if (const Canvas* canvas = element.gameObject().GetComponent<Canvas>()) {
        (void)canvas;
        // Only the canvas's pivot offset counts; its own rotation and scale stay out of canvas
        // space, and its parents are not visited.
        UiAffine root;
        root.tx = element.localPivotPosition().x;
        root.ty = element.localPivotPosition().y;
        return root;
    }
    const Transform* parent = element.transform().parent();
    const RectTransform* parentRect = parent != nullptr ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
    const UiAffine local = Local(element);
    return parentRect != nullptr ? ToCanvas(*parentRect).Then(local) : local;
}

} // namespace Platform
