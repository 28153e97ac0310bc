#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/render/Renderer.h"

namespace Platform {

struct Sprite;

/// Draws one sprite at its object's transform. `flash` (0..1) tints it towards white, as hit
/// effects do; `size` stretches the sprite beyond its own size (a laser beam's length).
class SpriteRenderer : public Renderer {
public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(const Sprite* picture) : sprite(picture) {}

    void Draw(DrawContext& context) override;

    const Sprite* sprite = nullptr;
    Color color;
    bool flipX = false;
    bool flipY = false;
    float flash = 0;
    Vector2 size{1, 1};
};

} // namespace Platform
