/*
 * Scales the size and offset, then builds a circle or a capsule along the chosen axis.
 */
#include "platform/physics/CapsuleCollider2D.h"

#include <cmath>

namespace Platform {

void CapsuleCollider2D::SetSize(Vector2 value) {
    capsuleSize = value;
    ShapeChanged();
}

void CapsuleCollider2D::SetDirection(CapsuleDirection2D value) {
    capsuleDirection = value;
    ShapeChanged();
}

void CapsuleCollider2D::BuildShapes(ShapeSink& sink, Vector2 scale) const {
    const Vector2 center{offset().x * scale.x, offset().y * scale.y};
    const float width = std::fabs(capsuleSize.x * scale.x);
    const float height = std::fabs(capsuleSize.y * scale.y);
    const bool vertical = capsuleDirection == CapsuleDirection2D::Vertical;
    const float across = vertical ? width : height;
    const float along = vertical ? height : width;
    const float radius = across * 0.5f;
    // Half the distance between the end circles' centres: a vertical 0.5 by 1 capsule has radius
    // 0.25 and centres 0.25 either side, so its length is 1.
    const float halfSegment = (along - across) * 0.5f;
    // A vertical 2 by 1 gives -0.5, hence a circle of radius 1.
    if (halfSegment <= 0) {
        sink.AddCircle(center, radius);
        return;
    }
    const Vector2 axis = vertical ? Vector2{0, halfSegment} : Vector2{halfSegment, 0};
    sink.AddCapsule(center - axis, center + axis, radius);
}

} // namespace Platform
