/*
 * Checks that an outline is convex when it is set, and turns it into polygons of at most 8
 * vertices when the collider is built. SetPoints stores the verdict, and BuildShapes trusts it
 * without testing the points again. Any outline it accepts can therefore be fanned from its first
 * point without a piece leaving the polygon.
 */
#include "platform/physics/PolygonCollider2D.h"

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Platform {

namespace {

constexpr std::size_t kMaxPieceVertices = 8;
// Cross products up to this size count as a straight run and do not set or contradict the
// direction.
constexpr float kTurnEpsilon = 1e-6f;

float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

/// Convex and simple: every turn goes the same way (straight runs allowed) and the turns add up
/// to one full circle, which rules out stars that wind twice.
bool IsConvexOutline(std::span<const Vector2> points) {
    const std::size_t count = points.size();
    if (count < 3) {
        return false;
    }
    // Stays 0 until the first real turn, so points that all lie on one line are rejected at the
    // end.
    int direction = 0;
    double turning = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const Vector2 edge = points[(i + 1) % count] - points[i];
        const Vector2 next = points[(i + 2) % count] - points[(i + 1) % count];
        // A repeated point gives an edge without a direction, and no angle could be measured from
        // it.
        if (edge.SqrMagnitude() <= 0 || next.SqrMagnitude() <= 0) {
            return false;
        }
        const float cross = Cross(edge, next);
        if (std::fabs(cross) > kTurnEpsilon) {
            const int sign = cross > 0 ? 1 : -1;
            if (direction != 0 && sign != direction) {
                return false;
            }
            direction = sign;
        }
        // Signed angles add up: a square gives four quarter turns, 360 degrees, while a
        // five-pointed star gives five of 144, 720 degrees, although all its turns go one way.
        turning += std::atan2(static_cast<double>(cross), static_cast<double>(Vector2::Dot(edge, next)));
    }
    constexpr double kFullTurn = 2 * 3.14159265358979323846;
    return direction != 0 && std::fabs(std::fabs(turning) - kFullTurn) < 1e-3;
}

} // namespace

void PolygonCollider2D::SetPoints(std::span<const Vector2> value) {
    outline.assign(value.begin(), value.end());
    convex = IsConvexOutline(outline);
    if (!convex) {
        Log::Warning(
            "PolygonCollider2D on '{0}': the {1} points are not a convex polygon; it builds no shape",
            gameObject().name(), static_cast<int>(outline.size()));
    }
    // Comes last, because BuildShapes reads both the outline and the flag.
    ShapeChanged();
}

void PolygonCollider2D::BuildShapes(ShapeSink& sink, Vector2 scale) const {
    if (!convex) {
        return;
    }
    // The offset is added before scaling, so it scales too: x 0.5 with offset 1 and scale 2 lands
    // at 3.
    auto place = [&](Vector2 p) {
        return Vector2{(p.x + offset().x) * scale.x, (p.y + offset().y) * scale.y};
    };
    std::array<Vector2, kMaxPieceVertices> piece;
    const std::size_t count = outline.size();
    bool built = true;
    if (count <= kMaxPieceVertices) {
        std::transform(outline.begin(), outline.end(), piece.begin(), place);
        built = sink.AddPolygon(std::span<const Vector2>(piece.data(), count));
    } else {
        // A fan around the first point: each piece takes it and up to seven consecutive points,
        // sharing its first and last point with the neighbouring pieces.
        for (std::size_t start = 1; start + 1 < count; start += kMaxPieceVertices - 2) {
            // With 10 points the pieces are 0,1..7 and 0,7,8,9. The loop condition leaves at least
            // two points besides the first, so no piece has fewer than three.
            const std::size_t end = std::min(start + kMaxPieceVertices - 2, count - 1);
            std::size_t n = 0;
            piece[n++] = place(outline[0]);
            for (std::size_t i = start; i <= end; ++i) {
                piece[n++] = place(outline[i]);
            }
            // AddPolygon stands before the && so that the remaining pieces are still added after
            // one has failed.
            built = sink.AddPolygon(std::span<const Vector2>(piece.data(), n)) && built;
        }
    }
    if (!built) {
        Log::Warning(
            "PolygonCollider2D on '{0}': part of the polygon is too small for the physics and is left out",
            gameObject().name());
    }
}

} // namespace Platform
