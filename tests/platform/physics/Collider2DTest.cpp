/*
 * Checks that a collider's shape in the physics world matches its object's scale, offset, rotation
 * and parent, and that it belongs to the right body. Each test builds objects in a
 * PhysicsTestWorld, runs a frame, and then probes points just inside and just outside the expected
 * outline. Some changes are probed at once and others after a further frame, so the place of each
 * Frames call is part of what is tested.
 */
#include "PhysicsTestWorld.h"

#include "platform/physics/Physics2D.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Platform;
using PhysicsTest::PhysicsTestWorld;

TEST(Collider2D, ShapesFollowScaleOffsetAndPlaceOnTheBody) {
    struct Probe {
        Vector2 point;
        bool inside;
    };
    struct Case {
        const char* name;
        // The lambdas spell out their reference return type because a deduced one would be a
        // value, a copy instead of the collider living in the world.
        std::function<Collider2D&(PhysicsTestWorld&)> build;
        std::vector<Probe> probes;
    };
    // The scaled box is 2 by 3 around (2, 0), so it covers x from 1 to 3 and y from -1.5 to 1.5;
    // the probes sit 0.1 to either side of those edges. The circle takes the factor 2 and gets
    // radius 1 in both directions.
    const Case cases[] = {
        {"scaled box with an offset",
         [](PhysicsTestWorld& w) -> Collider2D& {
             GameObject& o = w.At("Box", {0, 0});
             o.transform().SetLocalScale({2, 3, 1});
             BoxCollider2D& box = w.Box(o, {1, 1});
             box.SetOffset({1, 0}); // two world units right, after the scale
             return box;
         },
         {{{2.9f, 0}, true}, {{2, 1.4f}, true}, {{0.9f, 0}, false}, {{3.1f, 0}, false}, {{2, 1.6f}, false}}},
        {"circle under a non-uniform scale keeps the larger factor",
         [](PhysicsTestWorld& w) -> Collider2D& {
             GameObject& o = w.At("Circle", {0, 0});
             o.transform().SetLocalScale({1, 2, 1});
             return w.Circle(o, 0.5f);
         },
         {{{0.95f, 0}, true}, {{0, 0.95f}, true}, {{1.05f, 0}, false}}},
        {"child collider on a turned body",
         [](PhysicsTestWorld& w) -> Collider2D& {
             GameObject& body = w.At("Body", {1, 0});
             body.transform().SetRotation(90);
             w.Floating(body);
             GameObject& child = w.Create("Child", &body);
             child.transform().SetLocalPosition({2, 0, 0}); // world (1, 2)
             return w.Box(child, {1, 0.5f});
         },
         // Turned with the body: 0.5 wide and 1 high in the world.
         {{{1, 2.45f}, true}, {{1.2f, 2}, true}, {{1.3f, 2}, false}, {{1, 0}, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestWorld world;
        Collider2D& collider = c.build(world);
        world.Frames(1);
        for (const Probe& probe : c.probes) {
            SCOPED_TRACE(testing::Message() << "(" << probe.point.x << ", " << probe.point.y << ")");
            EXPECT_EQ(collider.OverlapPoint(probe.point), probe.inside);
            // The same point is also asked of the whole world. Comparing addresses shows that the
            // query finds this very collider, or does not find it.
            EXPECT_EQ(Physics2D::OverlapPoint(probe.point) == &collider, probe.inside);
        }
    }
}

// After the first frame no other is run, so each change to scale, place or size must show in the
// very next query.
TEST(Collider2D, ShapeFollowsChangesMadeAtRunTime) {
    PhysicsTestWorld world;
    GameObject& parent = world.At("Parent", {0, 0});
    world.Floating(parent);
    GameObject& child = world.At("Child", {0, 0}, &parent);
    BoxCollider2D& box = world.Box(child, {1, 1});
    world.Frames(1);
    ASSERT_FALSE(box.OverlapPoint({0.9f, 0}));

    // The half width grows from 0.5 to 1, which brings x = 0.9 inside.
    child.transform().SetLocalScale({2, 1, 1});
    EXPECT_TRUE(box.OverlapPoint({0.9f, 0})) << "scale";
    child.transform().SetLocalPosition({3, 0, 0});
    EXPECT_TRUE(box.OverlapPoint({3.9f, 0})) << "place on the body";
    // The scale of 2 in x still applies, so the box becomes 2 wide and 4 high around (3, 0). The
    // bounds below are checked against those numbers.
    box.SetSize({1, 4});
    EXPECT_TRUE(box.OverlapPoint({3, 1.9f})) << "size";
    const Bounds2D bounds = box.bounds();
    EXPECT_NEAR(bounds.center().x, 3, 0.02f);
    EXPECT_NEAR(bounds.size().x, 2, 0.03f);
    EXPECT_NEAR(bounds.size().y, 4, 0.03f);
    EXPECT_EQ(box.attachedRigidbody(), parent.GetComponent<Rigidbody2D>());
}

// Moves one collider from its first body to none and then to a second, moving body, with a frame
// after each change before the owner is read.
TEST(Collider2D, ReparentingMovesTheColliderToTheBodyAboveIt) {
    PhysicsTestWorld world;
    GameObject& first = world.At("First", {0, 0});
    Rigidbody2D& firstBody = world.Floating(first);
    GameObject& second = world.At("Second", {5, 0});
    Rigidbody2D& secondBody = world.Floating(second, {1, 0});
    GameObject& child = world.At("Child", {0, 2}, &first);
    BoxCollider2D& box = world.Box(child, {1, 1});
    world.Frames(1);
    ASSERT_EQ(box.attachedRigidbody(), &firstBody);

    child.transform().SetParent(nullptr);
    world.Frames(1);
    EXPECT_EQ(box.attachedRigidbody(), nullptr) << "on a static body of its own";
    EXPECT_TRUE(box.OverlapPoint({0, 2}));

    // The child keeps its place in the world when it changes parent. Had it kept (0, 2) as a local
    // position, it would land near x = 5 and miss the point probed below.
    child.transform().SetParent(&second.transform());
    world.Frames(1);
    EXPECT_EQ(box.attachedRigidbody(), &secondBody);
    // The second body moves one unit per second in x, so a single frame shifts the child by
    // kFrame.
    EXPECT_TRUE(box.OverlapPoint(Vector2{0, 2} + Vector2{static_cast<float>(PhysicsTestWorld::kFrame), 0}))
        << "carried by the moving body";
}

} // namespace
