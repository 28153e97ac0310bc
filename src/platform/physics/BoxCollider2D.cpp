/*
 * Builds one scaled box and reports size changes through ShapeChanged.
 */
#include "platform/physics/BoxCollider2D.h"

#include <cmath>

namespace Platform {

void BoxCollider2D::SetSize(Vector2 value) {
    boxSize = value;
    ShapeChanged();
}

void BoxCollider2D::BuildShapes(ShapeSink& sink, Vector2 scale) const {
    const Vector2 center{offset().x * scale.x, offset().y * scale.y};
    // A mirrored object has a negative scale: width 2 under scale -3 gives 6.
    sink.AddBox(center, {std::fabs(boxSize.x * scale.x), std::fabs(boxSize.y * scale.y)}, 0);
}

} // namespace Platform
