#include "platform/math/AnimationCurve.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace Platform {
namespace {

TEST(AnimationCurve, EvaluatesHermiteSegmentsAndClampsOutside) {
    const float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        std::string name;
        AnimationCurve curve;
        float time;
        float expected;
    };
    const Case cases[] = {
        {"no keys", AnimationCurve(), 3, 0},
        {"single key before", AnimationCurve({{1, 7}}), 0, 7},
        {"single key after", AnimationCurve({{1, 7}}), 5, 7},
        {"constant", AnimationCurve::Constant(0, 5, 3), 2, 3},
        {"linear middle", AnimationCurve::Linear(0, 0, 2, 10), 1, 5},
        {"linear quarter", AnimationCurve::Linear(0, 0, 2, 10), 0.5f, 2.5f},
        {"linear before start", AnimationCurve::Linear(0, 0, 2, 10), -1, 0},
        {"linear after end", AnimationCurve::Linear(0, 0, 2, 10), 3, 10},
        {"ease middle", AnimationCurve::EaseInOut(0, 0, 1, 10), 0.5f, 5},
        {"ease quarter", AnimationCurve::EaseInOut(0, 0, 1, 10), 0.25f, 1.5625f},
        // out tangent 2 over a segment of length 2: 0.125*2*2 + 0.5*1
        {"out tangent", AnimationCurve({{0, 0, 0, 2}, {2, 1, 0, 0}}), 1, 1},
        {"out tangent quarter", AnimationCurve({{0, 0, 0, 2}, {2, 1, 0, 0}}), 0.5f, 0.71875f},
        // in tangent 4 pulls the middle below both values: -0.125*1*4
        {"in tangent", AnimationCurve({{0, 0, 0, 0}, {1, 0, 4, 0}}), 0.5f, -0.5f},
        {"third key segment", AnimationCurve({{0, 0}, {1, 10}, {3, 0}}), 2, 5},
        {"on a middle key", AnimationCurve({{0, 0}, {1, 10}, {3, 0}}), 1, 10},
        {"keys given out of order", AnimationCurve({{3, 0}, {0, 0}, {1, 10}}), 2, 5},
        {"infinite tangent steps", AnimationCurve({{0, 1, 0, kInfinity}, {1, 5, 0, 0}}), 0.9f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f);
    }
}

TEST(AnimationCurve, WithLastKeyAtStretchesOnlyTheLastKey) {
    AnimationCurve countdown({{0, 10}, {0.5f, 6}, {1, 0}});
    AnimationCurve stretched = countdown.WithLastKeyAt(4);

    ASSERT_EQ(stretched.length(), 3u);
    EXPECT_FLOAT_EQ(stretched.keys()[0].time, 0);
    EXPECT_FLOAT_EQ(stretched.keys()[1].time, 0.5f);
    EXPECT_FLOAT_EQ(stretched.keys()[2].time, 4);
    EXPECT_FLOAT_EQ(stretched.keys()[2].value, 0);
    // Flat tangents: the middle of [0.5, 4] is halfway between 6 and 0.
    EXPECT_NEAR(stretched.Evaluate(2.25f), 3, 1e-5f);
    EXPECT_FLOAT_EQ(stretched.Evaluate(5), 0);
    EXPECT_FLOAT_EQ(countdown.Evaluate(1), 0);
    EXPECT_FLOAT_EQ(countdown.keys()[2].time, 1);

    EXPECT_EQ(AnimationCurve().WithLastKeyAt(2).length(), 0u);
}

TEST(AnimationCurve, AddKeyKeepsTimeOrderAndRefusesDuplicateTimes) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(2, 20), 0);
    EXPECT_EQ(curve.AddKey(0, 0), 0);
    EXPECT_EQ(curve.AddKey(1, 10), 1);
    EXPECT_EQ(curve.AddKey(1, 99), -1);
    ASSERT_EQ(curve.length(), 3u);
    EXPECT_FLOAT_EQ(curve.keys()[1].value, 10);
    EXPECT_FLOAT_EQ(curve.Evaluate(1), 10);
    EXPECT_FLOAT_EQ(curve.Evaluate(3), 20);
}

} // namespace
} // namespace Platform
