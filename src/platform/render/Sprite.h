#pragma once

#include "platform/math/Vector.h"

#include <cstdint>
#include <string>

namespace Platform {

/// A picture the game can draw: an SVG document of the sprite library. Its size comes from the
/// document (100 px = 1 world unit; for interface sprites 1 px = 1 reference pixel) and its
/// pivot is the centre. Sprites live as long as the library; pointers to them stay valid.
struct Sprite {
    std::uint32_t id = 0;
    std::string name;
    /// The document's own size in its px.
    Vector2 pixelSize;
    /// Size in world units at scale 1.
    Vector2 worldSize() const { return pixelSize * 0.01f; }
};

} // namespace Platform
