#pragma once

#include "platform/physics/Collider2D.h"

#include <span>
#include <vector>

namespace Platform {

/// A convex polygon through `points` (local units, either winding), moved by the offset. Box2D
/// takes at most 8 vertices a shape, so a polygon with more is cut into a fan of pieces that
/// share its first point. A concave, self-crossing or degenerate outline builds no shape at all
/// and is reported once in the log when it is set.
class PolygonCollider2D final : public Collider2D {
public:
    std::span<const Vector2> points() const { return outline; }
    void SetPoints(std::span<const Vector2> value);
    /// False when the outline is not a convex polygon of at least three points.
    bool isConvex() const { return convex; }

protected:
    void BuildShapes(ShapeSink& sink, Vector2 scale) const override;

private:
    std::vector<Vector2> outline{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    bool convex = true;
};

} // namespace Platform
