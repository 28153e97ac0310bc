#pragma once

#include "platform/math/Color.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/Renderer.h"

#include <string>

namespace Platform {

/// A label in the world (the high-score beacon's distance), centred on its object by default.
/// `height` is the font's size in world units.
class TextMesh : public Renderer {
public:
    void Draw(DrawContext& context) override;

    std::string text;
    float height = 0.4f;
    bool bold = true;
    Color color;
    TextAlign align = TextAlign::Center;
};

} // namespace Platform
