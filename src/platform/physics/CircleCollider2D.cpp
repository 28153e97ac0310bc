/*
 * Builds a circle and reports radius changes through ShapeChanged.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void CircleCollider2D::SetRadius(float value) {
    circleRadius = value;
    ShapeChanged();
}

void CircleCollider2D::BuildShapes(ShapeSink& sink, Vector2 scale) const {
    const Vector2 center{offset().x * scale.x, offset().y * scale.y};
    // Radius 0.5 under scale (2, -3) gives 1.5; the signs drop out.
    sink.AddCircle(center, std::fabs(circleRadius) * std::max(std::fabs(scale.x), std::fabs(scale.y)));
}

} // namespace Platform
