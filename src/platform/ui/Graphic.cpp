/*
 * Maps an element's local rectangle to screen pixels and mixes a widget's final colour; switching
 * a widget on or off marks its layout dirty.
 */
#include "platform/ui/Graphic.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace Platform {

ScreenRect UiDrawContext::LocalToScreen(Vector2 min, Vector2 size, float& rotation) const {
    // The centre is mapped rather than a corner because it stays the same point whether the
    // rectangle is upright or turned about it, so the angle can be returned separately.
    const Vector2 centreLocal{min.x + size.x * 0.5f, min.y + size.y * 0.5f};
    const Vector2 centre = CanvasToScreen(toCanvas.Apply(centreLocal));
    const float width = size.x * toCanvas.ScaleX() * scale;
    const float height = size.y * toCanvas.ScaleY() * scale;
    rotation = toCanvas.RotationDegrees();
    return {centre.x - width * 0.5f, centre.y - height * 0.5f, width, height};
}

void Graphic::OnEnable() {
    if (RectTransform* r = rect()) {
        r->MarkLayoutDirty();
    }
}

void Graphic::OnDisable() {
    if (RectTransform* r = rect()) {
        r->MarkLayoutDirty();
    }
}

RectTransform* Graphic::rect() const { return gameObject().GetComponent<RectTransform>(); }

Color Graphic::FinalColor(const UiDrawContext& context) const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * context.alpha};
}

} // namespace Platform
