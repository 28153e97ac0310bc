/*
 * Checks a spline path that is asked for points and headings by distance travelled. Expected
 * values come from shapes with known geometry: straight lines, a quarter circle of radius 5 and a
 * square. The tests cover arc length, even speed, distances beyond the ends, headings, closed
 * paths, and point lists that are empty or hold repeats. Where exact results cannot be expected
 * from a curve, tolerances are scaled to its length, its radius or the step taken.
 */
#include "platform/spline/SplinePath.h"

#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Platform {
namespace {

// Compares each axis on its own, so a failure names the coordinate that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// Points on a circle of `radius` about the origin, at the given angles in degrees.
std::vector<Vector3> OnCircle(float radius, const std::vector<float>& degrees) {
    std::vector<Vector3> points;
    for (float angle : degrees) {
        points.push_back(
            {radius * std::cos(angle * Mathf::Deg2Rad), radius * std::sin(angle * Mathf::Deg2Rad), 0});
    }
    return points;
}

TEST(SplinePath, StraightPathPlacesEveryDistanceOnTheLine) {
    // A 6-8-10 triangle in xy; z goes from 0 to 4 along the way.
    const SplinePath path = SplinePath::Straight({1, 2, 0}, {7, 10, 4});
    // The steps of 6, 8 and 4 would measure about 10.77 in three dimensions. A length of 10 shows
    // that z is carried along without counting as distance.
    ASSERT_NEAR(path.length(), 10, 1e-4f);
    for (float distance : {0.0f, 0.5f, 2.5f, 5.0f, 7.25f, 9.9f, 10.0f}) {
        SCOPED_TRACE(distance);
        // On a straight path the fraction of distance and the time are the same number, so both
        // queries must give one point. At distance 2.5, f is 0.25 and the point is (2.5, 4, 1).
        const float f = distance / 10;
        ExpectNear(path.PointAtDistance(distance), {1 + 6 * f, 2 + 8 * f, 4 * f});
        ExpectNear(path.PointAtTime(f), {1 + 6 * f, 2 + 8 * f, 4 * f});
    }
}

TEST(SplinePath, CurvedPathPassesThroughItsPointsAtTheirArcDistances) {
    // A quarter circle of radius 5 through seven points.
    const std::vector<float> angles = {0, 15, 30, 45, 60, 75, 90};
    const SplinePath path(OnCircle(5, angles));
    // A quarter of the circumference, about 7.854, so the 0.1 percent tolerance allows an error of
    // roughly 0.008.
    const float arc = 5 * Mathf::PI / 2;
    EXPECT_NEAR(path.length(), arc, arc * 0.001f);
    for (std::size_t i = 0; i < angles.size(); ++i) {
        SCOPED_TRACE(i);
        const float distance = path.DistanceOfPoint(i);
        // Arc length is radius times angle in radians: the point at 30 degrees should lie about
        // 2.618 along the path.
        EXPECT_NEAR(distance, 5 * angles[i] * Mathf::Deg2Rad, arc * 0.001f);
        ExpectNear(path.PointAtDistance(distance), path.points()[i]);
    }
    // Between the inner points the curve hugs the circle; the end segments head along their
    // chords, so they sag a little more (a quarter of a percent here).
    for (float distance = 0; distance <= path.length(); distance += 0.1f) {
        SCOPED_TRACE(distance);
        // Points 1 and 5 are the second and the second to last of the seven, so everything outside
        // them is an end segment. Inner samples may miss the radius by 0.0025, those in end
        // segments by 0.03.
        const bool inner = distance >= path.DistanceOfPoint(1) && distance <= path.DistanceOfPoint(5);
        EXPECT_NEAR(path.PointAtDistance(distance).Magnitude(), 5, 5 * (inner ? 0.0005f : 0.006f));
    }
}

TEST(SplinePath, TravelIsEvenAcrossUnevenlySpacedPoints) {
    // Short and long segments move at very different speeds along the curve's own parameter.
    const SplinePath path(OnCircle(5, {0, 5, 30, 45, 80, 90}));
    constexpr float kStep = 0.05f;
    // The condition looks one step ahead, so the second sample of a pair does not run past the end
    // and shorten the measured move.
    for (float distance = 0; distance + kStep <= path.length(); distance += kStep) {
        SCOPED_TRACE(distance);
        // This is the straight chord between two samples. For a step of 0.05 on a radius of 5 it
        // differs from the arc by only a few millionths, far inside the half percent allowed.
        const float moved =
            Vector3::Distance(path.PointAtDistance(distance), path.PointAtDistance(distance + kStep));
        EXPECT_NEAR(moved, kStep, kStep * 0.005f);
    }
}

TEST(SplinePath, EndRulesMapDistancesBeyondTheEnds) {
    const SplinePath path = SplinePath::Straight({0, 0, 0}, {10, 0, 0});
    struct Case {
        std::string name;
        EndOfPath rule;
        float distance;
        float expectedX;
        float expectedRotation;
    };
    // The path is 10 long. Loop keeps the remainder: 27 is two rounds plus 7, and -2 becomes 8.
    // Reverse repeats every 20: 13 is 3 back from the far end, so x is 7 heading 180, while 27 is
    // 7 into a new forward run. Stop clamps to 0 or 10 and keeps the forward heading.
    const Case cases[] = {
        {"loop past the end", EndOfPath::Loop, 13, 3, 0},
        {"loop twice around", EndOfPath::Loop, 27, 7, 0},
        {"loop before the start", EndOfPath::Loop, -2, 8, 0},
        {"reverse on the way back", EndOfPath::Reverse, 13, 7, 180},
        {"reverse forward again", EndOfPath::Reverse, 27, 7, 0},
        {"reverse before the start", EndOfPath::Reverse, -3, 3, 180},
        {"stop past the end", EndOfPath::Stop, 13, 10, 0},
        {"stop before the start", EndOfPath::Stop, -2, 0, 0},
        {"stop inside", EndOfPath::Stop, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectNear(path.PointAtDistance(c.distance, c.rule), {c.expectedX, 0, 0});
        // Headings are compared as plain numbers with no wrapping, so -180 would not pass for 180.
        EXPECT_NEAR(path.RotationAtDistance(c.distance, c.rule), c.expectedRotation, 1e-3f);
    }
}

TEST(SplinePath, RotationFollowsTheDirectionOfTravel) {
    struct Case {
        std::string name;
        SplinePath path;
        float distance;
        float expected;
    };
    const SplinePath quarter(OnCircle(5, {0, 30, 60, 90}));
    // Travel runs counterclockwise, so the tangent is the circle angle plus 90: the middle at 45
    // degrees heads 135. A chord heads like the tangent at its own middle, so the first gives 15 +
    // 90 = 105 and the last 75 + 90 = 165.
    const Case cases[] = {
        {"along +x", SplinePath::Straight({0, 0, 0}, {3, 0, 0}), 1, 0},
        {"diagonal up", SplinePath::Straight({0, 0, 0}, {2, 2, 0}), 1, 45},
        {"along -x", SplinePath::Straight({4, 1, 0}, {-4, 1, 0}), 2, 180},
        {"down", SplinePath::Straight({0, 0, 0}, {0, -5, 0}), 2, -90},
        {"circle middle is tangent", quarter, quarter.length() / 2, 135},
        // An open path's ends head along their first and last chords (0 to 30, 60 to 90 degrees).
        {"circle start follows the first chord", quarter, 0, 105},
        {"circle end follows the last chord", quarter, quarter.length(), 165},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.path.RotationAtDistance(c.distance), c.expected, 0.01f);
    }
}

TEST(SplinePath, DegeneratePointListsGiveSafeAnswers) {
    struct Case {
        std::string name;
        std::vector<Vector3> points;
        Vector3 expectedPoint;
    };
    const Case cases[] = {
        {"no points", {}, {0, 0, 0}},
        {"one point", {{3, 4, 1}}, {3, 4, 1}},
        {"one point twice", {{3, 4, 1}, {3, 4, 1}}, {3, 4, 1}},
    };
    for (const Case& c : cases) {
        // Closing such a list adds no length either, so both kinds of path must give the same
        // answers.
        for (bool closed : {false, true}) {
            SCOPED_TRACE(c.name + (closed ? " closed" : " open"));
            const SplinePath path(c.points, closed);
            EXPECT_EQ(path.length(), 0);
            // A distance of 5 cannot be wrapped into a length of zero, so this case must be
            // handled apart from the usual remainder. EXPECT_EQ also rules out NaN, which equals
            // nothing.
            EXPECT_EQ(path.PointAtDistance(5, EndOfPath::Loop), c.expectedPoint);
            EXPECT_EQ(path.PointAtTime(0.5f), c.expectedPoint);
            EXPECT_EQ(path.RotationAtDistance(5, EndOfPath::Reverse), 0);
        }
    }
}

TEST(SplinePath, RepeatedPointsAreTravelledOnce) {
    struct Case {
        std::string name;
        SplinePath withRepeats;
        SplinePath without;
        std::size_t repeatIndex;
        float repeatDistance;
    };
    const std::vector<Vector3> bend = {{0, 0, 0}, {5, 0, 0}, {5, 5, 0}};
    const SplinePath plain(bend);
    const SplinePath loop(bend, true);
    // Each repeatIndex names the second copy of a point, which must sit at the same distance as
    // the first. For the closed path, the extra last point equals the start, so its distance is
    // the full length of the loop rather than 0.
    const Case cases[] = {
        {"in the middle", SplinePath({{0, 0, 0}, {5, 0, 0}, {5, 0, 0}, {5, 5, 0}}), plain, 2,
         plain.DistanceOfPoint(1)},
        {"at the start", SplinePath({{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 5, 0}}), plain, 1, 0},
        {"closing point", SplinePath({{0, 0, 0}, {5, 0, 0}, {5, 5, 0}, {0, 0, 0}}, true), loop, 3,
         loop.length()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NEAR(c.withRepeats.length(), c.without.length(), 1e-4f);
        EXPECT_NEAR(c.withRepeats.DistanceOfPoint(c.repeatIndex), c.repeatDistance, 1e-4f);
        for (float f : {0.0f, 0.3f, 0.5f, 0.75f, 1.0f}) {
            SCOPED_TRACE(f);
            // Both paths are sampled at the same distance, taken from the one without repeats. A
            // repeat that added length or bent the curve would shift the point or the heading.
            const float distance = f * c.without.length();
            ExpectNear(c.withRepeats.PointAtDistance(distance), c.without.PointAtDistance(distance));
            EXPECT_NEAR(c.withRepeats.RotationAtDistance(distance), c.without.RotationAtDistance(distance),
                        1e-3f);
        }
    }
}

TEST(SplinePath, ClosedPathRunsBackToItsFirstPoint) {
    const std::vector<Vector3> square = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
    const SplinePath open(square);
    const SplinePath closed(square, true);
    // The closing side adds about one side's length.
    EXPECT_NEAR(closed.length() - open.length(), closed.length() / 4, closed.length() * 0.05f);
    ExpectNear(closed.PointAtDistance(closed.length()), square[0]);
    for (std::size_t i = 0; i < square.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(closed.PointAtDistance(closed.DistanceOfPoint(i)), square[i]);
    }
    // Looping over the seam moves on smoothly instead of jumping.
    const Vector3 beforeSeam = closed.PointAtDistance(closed.length() - 0.01f, EndOfPath::Loop);
    const Vector3 afterSeam = closed.PointAtDistance(closed.length() + 0.01f, EndOfPath::Loop);
    EXPECT_NEAR(Vector3::Distance(beforeSeam, afterSeam), 0.02f, 0.002f);
}

} // namespace
} // namespace Platform
