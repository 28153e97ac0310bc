#pragma once

#include "platform/math/Color.h"
#include "platform/render/RenderBackend.h"
#include "platform/scene/Component.h"
#include "platform/ui/UiMath.h"

namespace Platform {

class RectTransform;
class SpriteLibrary;

/// What a graphic needs while it draws: the backend, the map from its local space to screen
/// pixels, the alpha of its canvas groups and the clip of its masks.
struct UiDrawContext {
    RenderBackend& backend;
    SpriteLibrary& sprites;
    /// Screen pixels per reference pixel.
    float scale;
    int screenHeight;
    UiAffine toCanvas;
    float alpha = 1;
    /// In screen pixels (top-left origin); width 0: no clip.
    ScreenRect clip;

    /// A canvas-space point to drawable pixels (top-left origin).
    Vector2 CanvasToScreen(Vector2 canvas) const {
        return {canvas.x * scale, static_cast<float>(screenHeight) - canvas.y * scale};
    }
    /// The element's local rectangle (origin at its pivot) as an upright screen rectangle and
    /// the rotation of its axes (degrees, counter-clockwise).
    ScreenRect LocalToScreen(Vector2 min, Vector2 size, float& rotation) const;
};

/// Base of the visible widgets (image, text). Draws with the object's RectTransform; a
/// `raycastTarget` graphic can be hit by pointers. `tint` is the state colour of a button on
/// top of `color`.
class Graphic : public Component {
public:
    using ComponentKindOwner = Graphic;
    static constexpr std::uint32_t kComponentKind = kKindGraphic;
    std::uint32_t kinds() const override { return kKindGraphic; }

    void OnEnable() override;
    void OnDisable() override;

    virtual void DrawUi(UiDrawContext& context) = 0;

    Color color;
    Color tint;
    bool raycastTarget = true;

    RectTransform* rect() const;
    /// Colour with the tint, the groups' alpha applied.
    Color FinalColor(const UiDrawContext& context) const;
};

} // namespace Platform
