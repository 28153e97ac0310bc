#include "PhysicsTestWorld.h"

#include "platform/physics/CapsuleCollider2D.h"

#include <gtest/gtest.h>

namespace {

using namespace Platform;
using PhysicsTest::PhysicsTestWorld;

TEST(CapsuleCollider2D, RoundEndsAndStraightSides) {
    struct Case {
        CapsuleDirection2D direction;
        Vector2 size;
        Vector2 point; // given for a vertical capsule; mirrored for a horizontal one
        bool inside;
    };
    using D = CapsuleDirection2D;
    const Case cases[] = {
        {D::Vertical, {1, 3}, {0, 1.45f}, true},     // top of the upper cap
        {D::Vertical, {1, 3}, {0, -1.45f}, true},    // bottom of the lower cap
        {D::Vertical, {1, 3}, {0.47f, 0}, true},     // straight side
        {D::Vertical, {1, 3}, {0.47f, 0.99f}, true}, // where side and cap meet
        {D::Vertical, {1, 3}, {0.55f, 0}, false},
        {D::Vertical, {1, 3}, {0.45f, 1.45f}, false}, // the corner a box would have
        {D::Vertical, {1, 3}, {0, 1.55f}, false},
        {D::Horizontal, {3, 1}, {0, 1.45f}, true},
        {D::Horizontal, {3, 1}, {0.45f, 1.45f}, false},
        {D::Vertical, {2, 1}, {0, 0.95f}, true}, // shorter than wide: a circle of the width
        {D::Vertical, {2, 1}, {0.7f, 0.7f}, true},
        {D::Vertical, {2, 1}, {0.75f, 0.75f}, false},
    };
    for (const Case& c : cases) {
        const bool vertical = c.direction == D::Vertical;
        const Vector2 point = vertical ? c.point : Vector2{c.point.y, c.point.x};
        SCOPED_TRACE(testing::Message() << (vertical ? "vertical " : "horizontal ") << c.size.x << "x"
                                        << c.size.y << " at (" << point.x << ", " << point.y << ")");
        PhysicsTestWorld world;
        GameObject& object = world.Create("Capsule");
        auto& capsule = object.AddComponent<CapsuleCollider2D>();
        capsule.SetSize(c.size);
        capsule.SetDirection(c.direction);
        EXPECT_EQ(capsule.OverlapPoint(point), c.inside);
    }
}

} // namespace
