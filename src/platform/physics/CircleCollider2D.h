#pragma once

#include "platform/physics/Collider2D.h"

namespace Platform {

/// A circle of `radius` (local units) around the offset. Under a non-uniform scale the radius
/// follows the larger of the two scale factors, so the shape stays a circle.
class CircleCollider2D final : public Collider2D {
public:
    float radius() const { return circleRadius; }
    void SetRadius(float value);

protected:
    void BuildShapes(ShapeSink& sink, Vector2 scale) const override;

private:
    float circleRadius = 0.5f;
};

} // namespace Platform
