/*
 * Passes its sprite, colour, flips and stretch to the context, unless there is nothing to show.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/RenderWorld.h"

namespace Platform {

void SpriteRenderer::Draw(DrawContext& context) {
    if (sprite == nullptr || color.a <= 0) {
        return;
    }
    context.DrawSpriteAt(*sprite, transform(), color, flipX, flipY, flash, size);
}

} // namespace Platform
