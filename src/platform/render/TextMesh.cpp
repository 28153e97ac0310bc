/*
 * Turns a label's world height and placement into one text draw in screen pixels.
 */
#include "platform/render/TextMesh.h"

#include "platform/render/RenderWorld.h"
#include "platform/scene/Transform.h"

#include <cmath>

namespace Platform {

void TextMesh::Draw(DrawContext& context) {
    if (text.empty() || color.a <= 0) {
        return;
    }
    TextDraw draw;
    draw.text = text;
    // Height 0.4 at vertical scale 2 and 80 pixels per unit gives 64. Tiny text can round to 0 and
    // is skipped below.
    draw.pixelSize = static_cast<int>(std::lround(height * std::fabs(transform().lossyScale().y) * context.pixelsPerUnit));
    draw.bold = bold;
    draw.color = color;
    draw.position = context.ToScreen(transform().position());
    draw.align = align;
    draw.rotation = transform().rotation();
    if (draw.pixelSize > 0) {
        context.backend.DrawText(draw);
    }
}

} // namespace Platform
