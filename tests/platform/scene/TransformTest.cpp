/*
 * Checks how transforms combine poses along the parent chain, what reparenting keeps, and how
 * children are found and ordered. Poses are set on objects of a fresh TestWorld and read back with
 * a small tolerance, because rotation brings in rounding.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::TestWorld;

namespace {
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
} // namespace

TEST(Transform, ChildWorldPositionComposesScaleRotationAndTranslation) {
    struct Case {
        Vector3 parentPosition;
        float parentRotation;
        Vector3 parentScale;
        Vector3 childLocal;
        Vector3 expectedWorld;
    };
    // The child's local point is scaled, then rotated, then moved by the parent. In the fourth row
    // (1, 0, 0) becomes (2, 0, 0) by scale 2, (0, 2, 0) by 90 degrees and (2, 2, 0) by the
    // parent's position.
    const Case cases[] = {
        {{0, 0, 0}, 0, {1, 1, 1}, {1, 2, 3}, {1, 2, 3}},
        {{2, 0, 0}, 0, {1, 1, 1}, {1, 0, 0}, {3, 0, 0}},
        {{2, 0, 0}, 90, {1, 1, 1}, {1, 0, 0}, {2, 1, 0}},
        {{2, 0, 0}, 90, {2, 2, 1}, {1, 0, 0}, {2, 2, 0}},
        {{0, 0, 0}, 0, {-1, 1, 1}, {1, 0, 0}, {-1, 0, 0}}, // a mirrored rig
        {{0, 0, 5}, 180, {1, 3, 1}, {0, 1, 1}, {0, -3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rotation " << c.parentRotation);
        TestWorld world;
        GameObject& parent = world.Create("parent");
        parent.transform().SetLocalPosition(c.parentPosition);
        parent.transform().SetLocalRotation(c.parentRotation);
        parent.transform().SetLocalScale(c.parentScale);
        GameObject& child = world.Create("child", &parent);
        child.transform().SetLocalPosition(c.childLocal);
        ExpectNear(child.transform().position(), c.expectedWorld);
        // The inverse must lead back to the local point, also under the mirroring scale of -1.
        ExpectNear(parent.transform().InverseTransformPoint(c.expectedWorld), c.childLocal);

        // Setting a world position has to go through the parent's inverse, so reading it back
        // tests both directions together.
        child.transform().SetPosition({7, -3, 0});
        ExpectNear(child.transform().position(), {7, -3, 0});
    }
}

TEST(Transform, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
    TestWorld world;
    GameObject& holder = world.Create("holder");
    holder.transform().SetLocalPosition({10, 0, 0});
    holder.transform().SetLocalRotation(30);
    GameObject& item = world.Create("item");
    item.transform().SetLocalPosition({1, 1, 0});
    item.transform().SetLocalRotation(45);

    // By default the world pose is kept, so the local one is recomputed under the holder.
    item.transform().SetParent(&holder.transform());
    ExpectNear(item.transform().position(), {1, 1, 0});
    EXPECT_NEAR(item.transform().rotation(), 45, 1e-4f);

    item.transform().SetParent(nullptr);
    // With false the local pose is kept instead: the local 45 degrees add to the holder's 30 and
    // give 75 in the world.
    item.transform().SetParent(&holder.transform(), false);
    ExpectNear(item.transform().localPosition(), {1, 1, 0});
    EXPECT_NEAR(item.transform().rotation(), 75, 1e-4f);

    // The item is a child of the holder at this point, so this would make the holder its own
    // ancestor.
    holder.transform().SetParent(&item.transform());
    EXPECT_EQ(holder.transform().parent(), nullptr) << "a cycle is refused";
}

TEST(Transform, ChildrenByIndexNameAndPath) {
    TestWorld world;
    GameObject& stack = world.Create("stack");
    GameObject& first = world.Create("first", &stack);
    GameObject& second = world.Create("second", &stack);
    GameObject& badge = world.Create("badge", &second);

    EXPECT_EQ(stack.transform().childCount(), 2);
    EXPECT_EQ(stack.transform().GetChild(1), &second.transform());
    // An index past either end gives null instead of failing.
    EXPECT_EQ(stack.transform().GetChild(2), nullptr);
    EXPECT_EQ(stack.transform().GetChild(-1), nullptr);
    EXPECT_EQ(stack.transform().Find("second/badge"), &badge.transform());
    EXPECT_EQ(stack.transform().Find("badge"), nullptr) << "Find looks at direct children";

    second.transform().SetAsFirstSibling();
    EXPECT_EQ(stack.transform().GetChild(0), &second.transform());
    EXPECT_EQ(first.transform().GetSiblingIndex(), 1);
    // No component was added to badge, second or stack, so the search upward ends in null; a
    // transform is not found as a Component.
    EXPECT_EQ(badge.GetComponentInParent<Component>(), nullptr);
}
