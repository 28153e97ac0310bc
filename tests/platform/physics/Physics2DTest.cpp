/*
 * Tests the physics queries, overlaps, casts and their buffer-filling forms, against one fixed
 * scene of three colliders on the x axis. Tables list a query with the name of the collider it
 * should find, and NameOf turns results into names so that hits and misses are compared alike. The
 * scene is only read, so the cases of a table share it. The queries take no world argument, which
 * means a scene must exist before they are called.
 */
#include "PhysicsTestWorld.h"

#include "platform/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using PhysicsTest::PhysicsTestWorld;

/// Three colliders on a line: a 2x2 box at the origin (layer 0), a circle of radius 0.5 at
/// (5, 0) (layer 1) and a 1x1 trigger box at (-5, 0) (layer 2).
struct QueryScene {
    PhysicsTestWorld world;

    // Layers are set before the colliders are added. The shapes leave gaps between them: the
    // trigger ends at x = -4.5, the box spans -1 to 1 and the circle begins at 4.5.
    QueryScene() {
        GameObject& box = world.At("Box", {0, 0});
        world.Box(box, {2, 2});
        GameObject& circle = world.At("Circle", {5, 0});
        circle.SetLayer(1);
        world.Circle(circle, 0.5f);
        GameObject& trigger = world.At("Trigger", {-5, 0});
        trigger.SetLayer(2);
        world.Box(trigger, {1, 1}, true);
    }
};

// Gives a missing collider a plain string too, so a miss can be compared with the tables without
// following a null pointer.
std::string NameOf(const Collider2D* collider) {
    return collider != nullptr ? collider->gameObject().name() : "";
}

constexpr int kAll = LayerMask::kEverything;

TEST(Physics2D, OverlapsFindTheColliderUnderTheShape) {
    enum class Kind { Circle, Box, Point };
    struct Case {
        Kind kind;
        Vector2 point;
        Vector2 size; // radius in x for circles
        float angle;
        int mask;
        const char* expected;
    };
    // The pairs lie on either side of an edge. A circle of radius 0.2 at x = 1.15 reaches 0.95 and
    // touches the box, while at 1.3 it reaches only 1.1. The unit box at y = 1.6 ends at 1.1 and
    // misses, but turned by 45 degrees its corner reaches down to about 0.89 and hits. The point
    // (4.6, 0.4) is 0.57 from the circle's centre, so it is outside although it lies within the
    // circle's bounding square.
    const Case cases[] = {
        {Kind::Circle, {0, 0}, {0.1f, 0}, 0, kAll, "Box"},
        {Kind::Circle, {1.15f, 0}, {0.2f, 0}, 0, kAll, "Box"},
        {Kind::Circle, {1.3f, 0}, {0.2f, 0}, 0, kAll, ""},
        {Kind::Circle, {5, 0}, {0.1f, 0}, 0, LayerMask::GetMask({0}), ""},
        {Kind::Circle, {5, 0}, {0.1f, 0}, 0, LayerMask::GetMask({1}), "Circle"},
        {Kind::Circle, {-5, 0}, {0.1f, 0}, 0, kAll, "Trigger"},
        {Kind::Box, {0, 1.4f}, {1, 1}, 0, kAll, "Box"},
        {Kind::Box, {0, 1.6f}, {1, 1}, 0, kAll, ""},
        {Kind::Box, {0, 1.6f}, {1, 1}, 45, kAll, "Box"},
        {Kind::Box, {4, 0}, {2, 0.2f}, 0, LayerMask::GetMask({0, 2}), ""},
        {Kind::Point, {0.9f, 0.9f}, {}, 0, kAll, "Box"},
        {Kind::Point, {4.6f, 0}, {}, 0, kAll, "Circle"},
        {Kind::Point, {4.6f, 0.4f}, {}, 0, kAll, ""},
    };
    QueryScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " at (" << c.point.x << ", "
                                        << c.point.y << ") mask " << c.mask);
        // Only the box form uses the angle, and the circle form reads its radius from size.x.
        const Collider2D* found = c.kind == Kind::Circle ? Physics2D::OverlapCircle(c.point, c.size.x, c.mask)
                                  : c.kind == Kind::Box
                                      ? Physics2D::OverlapBox(c.point, c.size, c.angle, c.mask)
                                      : Physics2D::OverlapPoint(c.point, c.mask);
        EXPECT_EQ(NameOf(found), c.expected);
    }
}

enum class CastKind { Ray, Circle, Box };

// Gives the three casts one signature so that they fit in one table. A ray ignores size and angle,
// and a circle takes its radius from size.x.
RaycastHit2D Cast(CastKind kind, Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                  int mask) {
    switch (kind) {
    case CastKind::Ray:
        return Physics2D::Raycast(origin, direction, distance, mask);
    case CastKind::Circle:
        return Physics2D::CircleCast(origin, size.x, direction, distance, mask);
    case CastKind::Box:
        return Physics2D::BoxCast(origin, size, angle, direction, distance, mask);
    }
    // Each enumerator returns inside the switch, so this serves only a value outside the
    // enumeration.
    return {};
}

TEST(Physics2D, CastsHitTheClosestColliderOnTheirPath) {
    struct Case {
        CastKind kind;
        Vector2 origin;
        Vector2 size;
        float angle;
        Vector2 direction;
        float distance;
        int mask;
        const char* expected;
        float hitDistance;
        Vector2 normal;
    };
    const float inf = Physics2D::kInfinity;
    // Leaves out layer 2, so casts along the axis pass through the trigger and reach the box.
    const int noTriggers = LayerMask::GetMask({0, 1});
    // The direction (2, 0) still expects a distance of 9 and not 4.5, so the length of the
    // direction must not affect the result. The ray limited to 4 ends at x = -6, half a unit
    // before the trigger.
    const Case cases[] = {
        {CastKind::Ray, {-10, 0}, {}, 0, {1, 0}, inf, kAll, "Trigger", 4.5f, {-1, 0}},
        {CastKind::Ray, {-10, 0}, {}, 0, {2, 0}, inf, noTriggers, "Box", 9, {-1, 0}},
        {CastKind::Ray, {-10, 0}, {}, 0, {1, 0}, 4, kAll, "", 0, {}},
        {CastKind::Ray, {10, 0}, {}, 0, {-1, 0}, 20, kAll, "Circle", 4.5f, {1, 0}},
        {CastKind::Ray, {0, -5}, {}, 0, {0, 1}, 10, kAll, "Box", 4, {0, -1}},
        {CastKind::Ray, {3, 3}, {}, 0, {0, 1}, 10, kAll, "", 0, {}},
        {CastKind::Circle, {-10, 0}, {0.5f, 0}, 0, {1, 0}, inf, kAll, "Trigger", 4, {-1, 0}},
        {CastKind::Circle, {-10, 0}, {0.5f, 0}, 0, {1, 0}, inf, noTriggers, "Box", 8.5f, {-1, 0}},
        {CastKind::Circle, {2, 3}, {0.5f, 0}, 0, {-1, 0}, 10, kAll, "", 0, {}},
        {CastKind::Box, {10, 0}, {1, 1}, 0, {-1, 0}, inf, kAll, "Circle", 4, {1, 0}},
        // A diamond: its top corner, 0.707 above the centre, meets the bottom of the box.
        {CastKind::Box, {0, -5}, {1, 1}, 45, {0, 1}, 10, kAll, "Box", 5 - 1 - 0.7071f, {0, -1}},
        {CastKind::Box, {0, -5}, {1, 1}, 0, {0, 1}, 3, kAll, "", 0, {}},
    };
    QueryScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "kind " << static_cast<int>(c.kind) << " from (" << c.origin.x << ", " << c.origin.y
                     << ") towards (" << c.direction.x << ", " << c.direction.y << ")");
        const RaycastHit2D hit = Cast(c.kind, c.origin, c.size, c.angle, c.direction, c.distance, c.mask);
        EXPECT_EQ(NameOf(hit.collider), c.expected);
        EXPECT_EQ(static_cast<bool>(hit), c.expected[0] != '\0');
        // A miss has no distance, normal or point worth comparing.
        if (!hit) {
            continue;
        }
        // Box2D's polygon skin and cast tolerance make shape casts stop up to about 0.02 early.
        const float tolerance = c.kind == CastKind::Ray ? 1e-4f : 0.03f;
        EXPECT_NEAR(hit.distance, c.hitDistance, tolerance);
        // An unlimited cast is measured against kMaxCastDistance, which keeps the fraction a
        // finite share of the path. With a limit of 20 and a hit at 4.5 it is 0.225.
        const float length = std::min(c.distance, Physics2D::kMaxCastDistance);
        EXPECT_NEAR(hit.fraction, hit.distance / length, 1e-5f);
        EXPECT_NEAR(hit.normal.x, c.normal.x, 1e-3f);
        EXPECT_NEAR(hit.normal.y, c.normal.y, 1e-3f);
        // For a ray the contact lies on the ray itself, so it can be computed: from -10, 9 units
        // along the normalised direction gives x = -1. The wider shapes may touch away from their
        // centre line.
        if (c.kind == CastKind::Ray) {
            const Vector2 along = c.origin + c.direction.Normalized() * c.hitDistance;
            EXPECT_NEAR(hit.point.x, along.x, 1e-4f);
            EXPECT_NEAR(hit.point.y, along.y, 1e-4f);
        }
    }
}

// A zero or negative distance, or a zero direction, leaves no path, so the cast reports what the
// shape overlaps where it stands. The box at x = -4.2, for example, reaches left to -4.7 and so
// overlaps the trigger, which ends at -4.5.
TEST(Physics2D, CastWithoutLengthOrDirectionIsAnOverlapAtTheOrigin) {
    struct Case {
        CastKind kind;
        Vector2 origin;
        Vector2 size;
        Vector2 direction;
        float distance;
        const char* expected;
    };
    const Case cases[] = {
        {CastKind::Ray, {0.5f, 0}, {}, {1, 0}, 0, "Box"},
        {CastKind::Ray, {0.5f, 0}, {}, {0, 0}, 10, "Box"},
        {CastKind::Ray, {3, 0}, {}, {1, 0}, 0, ""},
        {CastKind::Circle, {1.2f, 0}, {0.3f, 0}, {1, 0}, 0, "Box"},
        {CastKind::Circle, {3, 0}, {0.3f, 0}, {0, 0}, 10, ""},
        {CastKind::Box, {-4.2f, 0}, {1, 1}, {0, 0}, 5, "Trigger"},
        {CastKind::Box, {3, 0}, {1, 1}, {1, 0}, -1, ""},
        // Starting inside with a real path still reports the collider it starts in, at 0.
        {CastKind::Ray, {0.5f, 0}, {}, {1, 0}, 10, "Box"},
    };
    QueryScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " at (" << c.origin.x
                                        << ", " << c.origin.y << ") distance " << c.distance);
        const RaycastHit2D hit = Cast(c.kind, c.origin, c.size, 0, c.direction, c.distance, kAll);
        EXPECT_EQ(NameOf(hit.collider), c.expected);
        // A hit at the start has distance and fraction exactly 0 and the cast's origin as its
        // point, so no tolerance is needed.
        if (hit) {
            EXPECT_EQ(hit.distance, 0.0f);
            EXPECT_EQ(hit.fraction, 0.0f);
            EXPECT_EQ(hit.point, c.origin);
        }
    }
}

// The returned count tells how many entries were written, never more than the buffer holds. Casts
// must deliver the closest hits in order, while overlaps promise no order.
TEST(Physics2D, NonAllocFormsFillTheBufferUpToItsSize) {
    enum class Kind { Ray, CircleCast, BoxCast, OverlapCircle, OverlapBox };
    struct Case {
        Kind kind;
        std::size_t buffer;
        std::vector<std::string> expected; // in order for casts, any order for overlaps
    };
    const Case cases[] = {
        {Kind::Ray, 4, {"Trigger", "Box", "Circle"}},
        {Kind::Ray, 2, {"Trigger", "Box"}},
        {Kind::CircleCast, 3, {"Trigger", "Box", "Circle"}},
        {Kind::CircleCast, 1, {"Trigger"}},
        {Kind::BoxCast, 2, {"Trigger", "Box"}},
        {Kind::OverlapCircle, 4, {"Box", "Circle", "Trigger"}},
        {Kind::OverlapCircle, 1, {}},
        {Kind::OverlapBox, 3, {"Box", "Circle", "Trigger"}},
        {Kind::OverlapBox, 0, {}},
    };
    QueryScene scene;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << static_cast<int>(c.kind) << " buffer " << c.buffer);
        // Four entries are more than the three colliders can fill. A case sets the visible part
        // through the spans, so its buffer size must not exceed 4.
        std::array<RaycastHit2D, 4> hits{};
        std::array<Collider2D*, 4> found{};
        const std::span<RaycastHit2D> hitBuffer(hits.data(), c.buffer);
        const std::span<Collider2D*> foundBuffer(found.data(), c.buffer);
        std::vector<std::string> names;
        int count = 0;
        switch (c.kind) {
        case Kind::Ray:
            count = Physics2D::RaycastNonAlloc({-10, 0}, {1, 0}, hitBuffer);
            break;
        case Kind::CircleCast:
            // The path of 30 runs from x = -10 to 20 and so passes all three colliders; a short
            // buffer is then the only thing that limits the count.
            count = Physics2D::CircleCastNonAlloc({-10, 0}, 0.25f, {1, 0}, hitBuffer, 30);
            break;
        case Kind::BoxCast:
            count = Physics2D::BoxCastNonAlloc({-10, 0}, {0.5f, 0.5f}, 0, {1, 0}, hitBuffer, 30);
            break;
        case Kind::OverlapCircle:
            // A radius of 6 reaches past the near sides of the trigger and the circle, both 4.5
            // from the origin. The 12 by 1 box below covers x from -6 to 6 and finds the same
            // three.
            count = Physics2D::OverlapCircleNonAlloc({0, 0}, 6, foundBuffer);
            break;
        case Kind::OverlapBox:
            count = Physics2D::OverlapBoxNonAlloc({0, 0}, {12, 1}, 0, foundBuffer);
            break;
        }
        const bool isCast = c.kind == Kind::Ray || c.kind == Kind::CircleCast || c.kind == Kind::BoxCast;
        // Only the first count entries are read; the rest still hold their initial values.
        for (int i = 0; i < count; ++i) {
            names.push_back(NameOf(isCast ? hits[static_cast<std::size_t>(i)].collider
                                          : found[static_cast<std::size_t>(i)]));
        }
        if (isCast) {
            // With room for two, the ray must give Trigger and Box, the two nearest, and not just
            // any two of the three.
            EXPECT_EQ(names, c.expected);
            for (int i = 1; i < count; ++i) {
                EXPECT_LE(hits[static_cast<std::size_t>(i) - 1].distance,
                          hits[static_cast<std::size_t>(i)].distance);
            }
        } else if (c.expected.empty()) {
            // Which collider fills a short buffer is up to the broad phase; only the count is fixed.
            EXPECT_EQ(count, static_cast<int>(c.buffer));
        } else {
            // Sorting by name removes the dependence on the order of discovery, which is why the
            // overlap rows in the table are alphabetical.
            std::sort(names.begin(), names.end());
            EXPECT_EQ(names, c.expected);
        }
    }
}

// Switches triggers off for queries while the scene stays as it is. No mask is passed, so the
// switch alone hides the trigger.
TEST(Physics2D, QueriesSkipTriggersWhenTold) {
    QueryScene scene;
    EXPECT_TRUE(Physics2D::queriesHitTriggers());
    Physics2D::SetQueriesHitTriggers(false);

    // This is the centre of the trigger, which an overlap finds while the switch is on.
    EXPECT_EQ(Physics2D::OverlapPoint({-5, 0}), nullptr);
    // With triggers included, this ray would stop at the trigger first, as the cast table above
    // expects; now it goes on to the box.
    EXPECT_EQ(NameOf(Physics2D::Raycast({-10, 0}, {1, 0}).collider), "Box");
    EXPECT_EQ(NameOf(Physics2D::CircleCast({-10, 0}, 0.25f, {1, 0}).collider), "Box");
}

} // namespace
