/*
 * Measures and draws a string inside its rectangle through the render backend. Font and rectangle
 * sizes are held in reference pixels; drawing converts them to screen pixels with the context's
 * scale and the element's own. A new string marks the rectangle's layout dirty, and layout code
 * can then ask PreferredSize for the room it needs.
 */
#include "platform/ui/Text.h"

#include "platform/render/RenderWorld.h"
#include "platform/ui/RectTransform.h"

#include <cmath>

namespace Platform {

void Text::SetText(std::string value) {
    if (value == content) {
        return;
    }
    content = std::move(value);
    if (RectTransform* r = rect()) {
        r->MarkLayoutDirty();
    }
}

Vector2 Text::PreferredSize() {
    const RectTransform* r = rect();
    return PreferredSize(wrap && r != nullptr ? r->size().x : 0);
}

Vector2 Text::PreferredSize(float wrapWidth) {
    Engine* engine = Engine::TryCurrent();
    RenderBackend* backend = engine != nullptr ? RenderWorld::Of(*engine).backend() : nullptr;
    if (backend == nullptr || content.empty()) {
        // With no backend or no text the width is 0, but one line's height remains: font size 48
        // gives 57.6.
        return {0, static_cast<float>(fontSize) * 1.2f};
    }
    const TextSize size = backend->MeasureText(content, fontSize, bold, wrap ? static_cast<int>(wrapWidth) : 0);
    return {static_cast<float>(size.width), static_cast<float>(size.height)};
}

void Text::DrawUi(UiDrawContext& context) {
    RectTransform* r = rect();
    if (r == nullptr || content.empty()) {
        return;
    }
    const Color final = FinalColor(context);
    if (final.a <= 0) {
        return;
    }
    const float pixelScale = context.scale * context.toCanvas.ScaleY();
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelScale));
    // Leaving here also guarantees that pixelScale is not zero in the division below.
    if (pixelSize <= 0) {
        return;
    }
    const int wrapWidth = wrap ? static_cast<int>(r->size().x * context.scale * context.toCanvas.ScaleX()) : 0;
    const TextSize measured = context.backend.MeasureText(content, pixelSize, bold, wrapWidth);

    // Both lines rely on the enum listing three columns per row: MiddleRight is 5, so column 2 and
    // row 1.
    const int column = static_cast<int>(alignment) % 3; // 0 left, 1 centre, 2 right
    const int row = static_cast<int>(alignment) / 3;    // 0 upper, 1 middle, 2 lower
    const Vector2 min = r->rectMin();
    const Vector2 size = r->size();
    // The anchor point inside the rectangle, then half the text's height towards the inside.
    const float halfHeight = static_cast<float>(measured.height) * 0.5f / pixelScale;
    const float x = min.x + size.x * 0.5f * static_cast<float>(column);
    // Y grows upwards. In a rectangle from 0 to 100 with a half height of 20, the text's centre
    // lands at 80, 50 or 20.
    const float y = row == 0 ? min.y + size.y - halfHeight : row == 1 ? min.y + size.y * 0.5f : min.y + halfHeight;

    TextDraw draw;
    draw.text = content;
    draw.pixelSize = pixelSize;
    draw.bold = bold;
    draw.color = final;
    draw.position = context.CanvasToScreen(context.toCanvas.Apply({x, y}));
    draw.align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
    draw.wrapWidth = wrapWidth;
    draw.rotation = context.toCanvas.RotationDegrees();
    draw.clip = context.clip;
    context.backend.DrawText(draw);
}

} // namespace Platform
