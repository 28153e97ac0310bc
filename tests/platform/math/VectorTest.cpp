/*
 * Checks the two vector types: normalising, interpolation, arithmetic and conversion between them.
 * Inputs are mostly chosen so that results are exact in float and can be compared with EXPECT_EQ;
 * normalised values get a small tolerance instead.
 */
#include "platform/math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Platform {
namespace {

TEST(Vector2, NormalizedHasUnitLengthAndTinyVectorsBecomeZero) {
    struct Case {
        Vector2 input;
        Vector2 expected;
    };
    // The last two rows sit on either side of the length cutoff: 9e-6 collapses to zero, while
    // 2e-5 is still scaled up to a unit vector.
    const Case cases[] = {
        {{3, 4}, {0.6f, 0.8f}}, {{0, -2}, {0, -1}},   {{0, 0}, {0, 0}},
        {{9e-6f, 0}, {0, 0}},   {{2e-5f, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.input.x << ", " << c.input.y);
        Vector2 result = c.input.Normalized();
        EXPECT_NEAR(result.x, c.expected.x, 1e-6f);
        EXPECT_NEAR(result.y, c.expected.y, 1e-6f);
    }
}

TEST(Vector3, NormalizedHasUnitLengthAndTinyVectorsBecomeZero) {
    // The length is sqrt(4 + 9 + 36) = 7, hence the sevenths.
    EXPECT_NEAR((Vector3{2, 3, 6}.Normalized() - Vector3{2.0f / 7, 3.0f / 7, 6.0f / 7}).Magnitude(), 0,
                1e-6f);
    EXPECT_EQ((Vector3{0, 5e-6f, 0}.Normalized()), Vector3::Zero());
}

TEST(Vector2, LerpClampsT) {
    struct Case {
        float t;
        Vector2 expected;
    };
    const Vector2 from{1, 2};
    const Vector2 to{5, -2};
    // At 0.25, x is 1 + 0.25 * 4 = 2 and y is 2 - 0.25 * 4 = 1.
    const Case cases[] = {{-1, from}, {0, from}, {0.25f, {2, 1}}, {1, to}, {3, to}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(Vector2::Lerp(from, to, c.t), c.expected);
    }
}

TEST(Vector3, ArithmeticDotAndDistance) {
    Vector3 a{1, 2, 3};
    Vector3 b{4, -5, 6};
    EXPECT_EQ(a + b, (Vector3{5, -3, 9}));
    EXPECT_EQ(a - b, (Vector3{-3, 7, -3}));
    EXPECT_EQ(-a, (Vector3{-1, -2, -3}));
    EXPECT_EQ(a * 2, 2.0f * a);
    EXPECT_EQ(b / 2, (Vector3{2, -2.5f, 3}));
    EXPECT_FLOAT_EQ(Vector3::Dot(a, b), 12);
    EXPECT_FLOAT_EQ(Vector3::Distance(a, b), std::sqrt(9.0f + 49 + 9));
    Vector3 c = a;
    c += b;
    c -= Vector3::One();
    c *= 2;
    // (5, -3, 9) minus one in each component is (4, -4, 8), then doubled.
    EXPECT_EQ(c, (Vector3{8, -8, 16}));
    EXPECT_NE(c, a);
}

TEST(Vector2, ConvertsToAndFromVector3) {
    EXPECT_EQ(ToVector3(Vector2{1, 2}), (Vector3{1, 2, 0}));
    EXPECT_EQ(ToVector3(Vector2{1, 2}, -4), (Vector3{1, 2, -4}));
    EXPECT_EQ(ToVector2(Vector3{1, 2, 3}), (Vector2{1, 2}));
}

} // namespace
} // namespace Platform
