/*
 * Checks that a path stored in an object's local space is answered in world space through the
 * object's current transform. Points, rotations and a converted whole path are each compared with
 * values worked out by hand.
 */
#include "platform/spline/PathObject.h"

#include "support/TestWorld.h"

#include <gtest/gtest.h>

namespace Platform {
namespace {

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST(PathObject, LocalPathFollowsTheObjectsTransform) {
    TestSupport::TestWorld world;
    GameObject& object = world.Create("path");
    auto& path = object.AddComponent<PathObject>(SplinePath::Straight({0, 0, 0}, {2, 0, 0}));
    object.transform().SetPosition({10, 0, 0});
    object.transform().SetRotation(90);

    // Distance 1 is local (1, 0, 0); the 90 degree turn makes it (0, 1, 0) and the position adds
    // 10 to x.
    ExpectNear(path.WorldPointAtDistance(1), {10, 1, 0});
    EXPECT_NEAR(path.WorldRotationAtDistance(1), 90, 1e-3f);

    // Queries read the transform when asked, not when the path was set.
    object.transform().SetPosition({0, -3, 0});
    // The path's end, local (2, 0, 0), turns to (0, 2, 0) and moves down 3, giving y = -1.
    ExpectNear(path.WorldPointAtDistance(2), {0, -1, 0});
    const SplinePath worldPath = path.ToWorldPath();
    ExpectNear(worldPath.PointAtDistance(0), {0, -3, 0});
    ExpectNear(worldPath.PointAtDistance(worldPath.length()), {0, -1, 0});
}

} // namespace
} // namespace Platform
