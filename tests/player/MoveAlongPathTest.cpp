/*
 * Checks that an object is carried along a path made from the children of a parent transform, at a
 * constant speed and after an optional wait. Each test builds the waypoints, a ship and a separate
 * mover object, sets the mover's fields before the first frame, then steps frames and compares the
 * ship's position with the place it should have reached. Expected travel time comes from a path's
 * length or distance divided by the speed, turned into frames at 60 a second.
 */
#include "player/MoveAlongPath.h"

#include "platform/scene/GameObject.h"
#include "platform/spline/SplinePath.h"
#include "platform/time/Time.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <vector>

using Platform::GameObject;
using Platform::Vector3;
using QuorvexAstronaut::NS_Items::MoveAlongPath;

namespace {

// Compares x and y within 0.001 and ignores z, so a difference in depth goes unnoticed here.
void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

} // namespace

TEST(MoveAlongPath, TravelsTheWaypointsUnderTheParentAtItsSpeed) {
    struct Case {
        const char* name;
        bool reverse;
        bool randomize;
        /// Where the animated object stands before it starts.
        Vector3 standing;
        /// The waypoints as travelled.
        std::vector<Vector3> travelled;
    };
    // Waypoints under a parent at (-10, 7): a, b and c, with b's child d between b and c.
    const Vector3 a{2, 0, 0}, b{4, 2, 0}, d{5, 3, 0}, c{7, 0, 0};
    // Added to the waypoints after the first in the randomized case: b (4, 2) becomes (5, 1.5), d
    // (5, 3) becomes (6, 2.5) and c (7, 0) becomes (8, -0.5).
    const Vector3 shift{1, -0.5f, 0};
    const Case cases[] = {
        {"forward", false, false, {-5, -5, 0}, {a, b, d, c}},
        {"reversed", true, false, {-5, -5, 0}, {c, d, b, a}},
        // Randomized with a fixed offset; the waypoint the object stands on stays put.
        {"randomized", false, true, a, {a, b + shift, d + shift, c + shift}},
    };
    constexpr float kSpeed = 4;
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TestSupport::TestWorld world;
        GameObject& parent = world.Create("path");
        // The parent stands away from the origin, so waypoints read relative to it would not match
        // the expected ones.
        parent.transform().SetPosition({-10, 7, 0});
        world.Create("a", &parent).transform().SetPosition(a);
        GameObject& bObject = world.Create("b", &parent);
        bObject.transform().SetPosition(b);
        // Nested under b rather than under the parent, so the path has to go down into b's
        // children before it moves on to c.
        world.Create("d", &bObject).transform().SetPosition(d);
        world.Create("c", &parent).transform().SetPosition(c);
        GameObject& ship = world.Create("ship");
        ship.transform().SetPosition(testCase.standing);

        auto& mover = world.Create("mover").AddComponent<MoveAlongPath>();
        mover.speed = kSpeed;
        mover.parentTransform = &parent.transform();
        mover.toAnimate = &ship.transform();
        mover.reversePath = testCase.reverse;
        mover.randomizePath = testCase.randomize;
        // Equal bounds leave a single possible offset, which makes the random case predictable.
        mover.randomizeMin = mover.randomizeMax = {shift.x, shift.y};
        mover.loops = 1;
        world.Frames(1);

        EXPECT_FALSE(parent.activeSelf()) << "the waypoints are hidden";
        // The test builds its own path through the expected points, so length and duration follow
        // the curve rather than the straight lines between waypoints.
        const Platform::SplinePath path(testCase.travelled);
        const float seconds = path.length() / kSpeed;
        // One frame has already run, so its time counts.
        float elapsed = Platform::Time::deltaTime();
        const Vector3 first = ship.transform().position();
        // The ship may have moved for one frame at most. At 60 frames a second and speed 4 that is
        // about 0.067 units.
        EXPECT_LT(Vector3::Distance(first, testCase.travelled.front()), kSpeed * elapsed + 1e-3f)
            << "starts at the first waypoint travelled";
        // Stops at about nine tenths of the travel time, where the ship must still be short of the
        // end; a mover that is too fast fails here.
        while (elapsed < seconds * 0.9f) {
            world.Frames(1);
            elapsed += Platform::Time::deltaTime();
        }
        EXPECT_GT(Vector3::Distance(ship.transform().position(), testCase.travelled.back()), 0.05f)
            << "not there before its time";
        // Covers the last tenth of the time. The cast drops a part of a frame, which the three
        // extra frames make up for, and with a single loop the ship should still be at the end
        // afterwards.
        world.Frames(static_cast<int>((seconds * 0.1f) * 60) + 3);
        ExpectNear(ship.transform().position(), testCase.travelled.back());
    }
}

TEST(MoveAlongPath, WaitsItsStartingTime) {
    TestSupport::TestWorld world;
    GameObject& parent = world.Create("path");
    world.Create("a", &parent).transform().SetPosition({0, 0, 0});
    world.Create("b", &parent).transform().SetPosition({6, 0, 0});
    GameObject& ship = world.Create("ship");
    auto& mover = world.Create("mover").AddComponent<MoveAlongPath>();
    mover.speed = 6;
    mover.parentTransform = &parent.transform();
    mover.toAnimate = &ship.transform();
    mover.startingTime = 0.5f;
    mover.loops = 1;
    // 25 frames are about 0.42 s, still inside the 0.5 s wait, so the ship must not have left the
    // first waypoint.
    world.Frames(25);
    ExpectNear(ship.transform().position(), {0, 0, 0});
    // The total is now 95 frames, about 1.58 s. The wait of 0.5 s plus 6 units at speed 6 takes
    // 1.5 s, or 90 frames, which leaves five to spare.
    world.Frames(60 + 10);
    ExpectNear(ship.transform().position(), {6, 0, 0});
}
