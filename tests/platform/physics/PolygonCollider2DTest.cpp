/*
 * Checks which outlines a polygon collider accepts, by asking it about points. Both tests set the
 * points and query at once, without running a frame, so the shape must be usable as soon as
 * SetPoints returns. A convex outline must cover its inside up to the corners, and a rejected one
 * must not report the point tried.
 */
#include "PhysicsTestWorld.h"

#include "platform/physics/PolygonCollider2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Platform;
using PhysicsTest::PhysicsTestWorld;

std::vector<Vector2> RegularPolygon(int corners, float radius) {
    std::vector<Vector2> points;
    for (int i = 0; i < corners; ++i) {
        const float angle = 2 * 3.14159265f * static_cast<float>(i) / static_cast<float>(corners);
        points.push_back({radius * std::cos(angle), radius * std::sin(angle)});
    }
    return points;
}

/// A pentagram: every turn goes the same way, yet the outline crosses itself.
std::vector<Vector2> StarOfFive() {
    // Joining every second corner of a pentagon turns by 144 degrees five times, 720 in all, where
    // a simple outline makes 360. Checking the direction of the turns alone would take it for
    // convex.
    const std::vector<Vector2> corners = RegularPolygon(5, 1);
    return {corners[0], corners[2], corners[4], corners[1], corners[3]};
}

TEST(PolygonCollider2D, ConvexOutlinesOfAnySizeCollideEverywhereInside) {
    // Box2D allows 8 corners per polygon by default, so 3 and 8 fit into one shape while 12 and 30
    // have to be split.
    for (const int corners : {3, 8, 12, 30}) {
        SCOPED_TRACE(testing::Message() << corners << " corners");
        PhysicsTestWorld world;
        GameObject& object = world.Create("Polygon");
        auto& polygon = object.AddComponent<PolygonCollider2D>();
        const std::vector<Vector2> outline = RegularPolygon(corners, 1);
        polygon.SetPoints(outline);
        EXPECT_TRUE(polygon.isConvex());
        // Near every corner (so in every piece of a split polygon) and just outside it.
        for (const Vector2 corner : outline) {
            EXPECT_TRUE(polygon.OverlapPoint(corner * 0.9f));
            EXPECT_FALSE(polygon.OverlapPoint(corner * 1.1f));
        }
        EXPECT_TRUE(polygon.OverlapPoint({0, 0}));
    }
}

TEST(PolygonCollider2D, OutlinesThatAreNotConvexBuildNoShape) {
    struct Case {
        const char* name;
        std::vector<Vector2> points;
        // Lies within the hull of the corners, or on the segment for the last two cases, so a
        // shape built from the hull by mistake would cover it.
        Vector2 inside;
    };
    const Case cases[] = {
        {"concave", {{0, 0}, {2, 0}, {2, 2}, {1, 0.5f}, {0, 2}}, {0.3f, 0.3f}},
        {"self-crossing", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, {1, 0.5f}},
        {"star that winds twice", StarOfFive(), {0, 0}},
        {"two points", {{0, 0}, {2, 0}}, {1, 0}},
        {"a line", {{0, 0}, {1, 0}, {2, 0}}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestWorld world;
        GameObject& object = world.Create("Polygon");
        auto& polygon = object.AddComponent<PolygonCollider2D>();
        polygon.SetPoints(c.points);
        EXPECT_FALSE(polygon.isConvex());
        EXPECT_FALSE(polygon.OverlapPoint(c.inside));
    }
}

} // namespace
