/*
 * Checks a random source with global state that InitState seeds and later draws continue from. The
 * tests that depend on drawn values seed it first, so even the statistical checks see the same
 * sequence on each run. Together they cover repeatability, the edges of the ranges and how evenly
 * the results spread.
 */
#include "platform/math/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace Platform {
namespace {

constexpr int kDraws = 20000;

// Mixes four kinds of draw, so a kind that ignored the seed would break the comparison of two
// runs.
std::vector<float> Draws(std::uint32_t seed) {
    Random::InitState(seed);
    std::vector<float> values;
    for (int i = 0; i < 50; ++i) {
        values.push_back(Random::Value());
        values.push_back(static_cast<float>(Random::Range(-100, 100)));
        values.push_back(Random::Range(-5.0f, 5.0f));
        values.push_back(Random::InsideUnitCircle().x);
    }
    return values;
}

TEST(Random, SameSeedRepeatsTheSequence) {
    std::vector<float> first = Draws(1234);
    // The second call seeds again, so it restarts the sequence instead of continuing it.
    EXPECT_EQ(Draws(1234), first);
    EXPECT_NE(Draws(1235), first);
}

TEST(Random, IntRangeExcludesTheUpperBound) {
    Random::InitState(7);
    std::array<int, 10> counts{};
    for (int i = 0; i < kDraws; ++i) {
        int value = Random::Range(0, 10);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 10);
        ++counts[static_cast<std::size_t>(value)];
        // With 4 excluded, 3 is the sole possible result.
        ASSERT_EQ(Random::Range(3, 4), 3);
    }
    // Uniform: each bucket near kDraws / 10.
    for (int count : counts) {
        // That is 2000 expected, give or take 400; the standard deviation is only about 42.
        EXPECT_NEAR(count, kDraws / 10, kDraws / 50);
    }
}

TEST(Random, IntRangeWithEmptyOrReversedBoundsGivesMin) {
    // No seed is needed, because these bounds leave one result whatever the state.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    EXPECT_EQ(Random::RangeInclusive(4, 3), 4);
    EXPECT_EQ(Random::RangeInclusive(6, 6), 6);
}

TEST(Random, RangeInclusiveProducesBothBounds) {
    Random::InitState(11);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        int value = Random::RangeInclusive(3, 4);
        ASSERT_TRUE(value == 3 || value == 4) << value;
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Random, IntRangesSpanningTheWholeIntTypeStayInside) {
    Random::InitState(3);
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 100; ++i) {
        // This range holds 2^32 values, a width that overflows 32-bit arithmetic.
        int wide = Random::RangeInclusive(INT32_MIN, INT32_MAX);
        negative = negative || wide < 0;
        positive = positive || wide > 0;
        EXPECT_LT(Random::Range(INT32_MIN, INT32_MAX), INT32_MAX);
    }
    EXPECT_TRUE(negative && positive);
}

TEST(Random, FloatValuesStayWithinTheirBounds) {
    Random::InitState(99);
    // Each extreme starts at the opposite end, so the draws have to pull it across.
    float lowest = 1;
    float highest = 0;
    for (int i = 0; i < kDraws; ++i) {
        float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        lowest = std::min(lowest, value);
        highest = std::max(highest, value);

        float ranged = Random::Range(-0.1f, 0.3f);
        ASSERT_GE(ranged, -0.1f);
        ASSERT_LE(ranged, 0.3f);
        // Reversed float bounds still span the interval between them, unlike reversed int bounds,
        // which give the first argument.
        float reversed = Random::Range(2.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 2.0f);
    }
    // The draws cover the interval rather than a corner of it.
    EXPECT_LT(lowest, 0.01f);
    EXPECT_GT(highest, 0.99f);
    EXPECT_EQ(Random::Range(1.5f, 1.5f), 1.5f);
}

TEST(Random, InsideUnitCircleFillsTheDisc) {
    Random::InitState(5);
    std::set<int> quadrants;
    float farthest = 0;
    for (int i = 0; i < 2000; ++i) {
        Vector2 point = Random::InsideUnitCircle();
        ASSERT_LE(point.SqrMagnitude(), 1.0f);
        // Encodes the signs as 0 to 3; negative x with positive y gives 1.
        quadrants.insert((point.x < 0 ? 1 : 0) + (point.y < 0 ? 2 : 0));
        farthest = std::max(farthest, point.Magnitude());
    }
    EXPECT_EQ(quadrants.size(), 4u);
    EXPECT_GT(farthest, 0.95f);
}

} // namespace
} // namespace Platform
