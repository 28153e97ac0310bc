/*
 * Checks the easing curves, which map a progress of 0 to 1 onto a shaped value. One test pins both
 * ends, one compares chosen points with values worked out by hand, and two check the relations
 * between the In, Out and InOut forms. Together the relations tie a family to its In curve, so a
 * change to one form alone shows up.
 */
#include "platform/tween/Ease.h"

#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace Platform {
namespace {

// Listed by hand, so an ease that is not entered here gets no check of its ends.
constexpr Ease kAllEases[] = {Ease::Linear,     Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad,
                              Ease::InCubic,    Ease::OutCubic,  Ease::InOutCubic, Ease::InSine,
                              Ease::OutSine,    Ease::InOutSine, Ease::InBack,     Ease::OutBack,
                              Ease::OutElastic, Ease::OutBounce};

TEST(Ease, EveryEaseStartsAtZeroAndEndsAtOne) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-6f);
        EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-6f);
        // Progress outside [0, 1] is clamped.
        EXPECT_NEAR(EaseValue(ease, -0.5f), 0, 1e-6f);
        EXPECT_NEAR(EaseValue(ease, 1.5f), 1, 1e-6f);
    }
}

TEST(Ease, KeyPointsMatchTheirCurves) {
    const float kSqrtHalf = std::sqrt(0.5f);
    struct Case {
        std::string name;
        Ease ease;
        float t;
        float expected;
    };
    // The simple rows follow from the powers: out quad at 0.5 is 1 - 0.5 * 0.5 = 0.75, and in out
    // cubic at 0.25 is 4 * 0.25^3 = 0.0625. In back can be written as t^2 * (2.70158 t - 1.70158),
    // which is zero again at t = 1.70158 / 2.70158, about 0.63.
    const Case cases[] = {
        {"linear", Ease::Linear, 0.3f, 0.3f},
        {"in quad", Ease::InQuad, 0.5f, 0.25f},
        {"out quad", Ease::OutQuad, 0.5f, 0.75f},
        {"in out quad first quarter", Ease::InOutQuad, 0.25f, 0.125f},
        {"in out quad middle", Ease::InOutQuad, 0.5f, 0.5f},
        {"in cubic", Ease::InCubic, 0.5f, 0.125f},
        {"out cubic", Ease::OutCubic, 0.5f, 0.875f},
        {"in out cubic first quarter", Ease::InOutCubic, 0.25f, 0.0625f},
        {"in sine", Ease::InSine, 0.5f, 1 - kSqrtHalf},
        {"out sine", Ease::OutSine, 0.5f, kSqrtHalf},
        {"in out sine", Ease::InOutSine, 0.25f, (1 - kSqrtHalf) / 2},
        // Back dips about 10 % below the start and overshoots as far past the end, at t = 2/3
        // (and 1/3) for the usual constant 1.70158.
        {"in back lowest point", Ease::InBack, 2.0f * 1.70158f / (3 * 2.70158f), -0.1f},
        {"out back highest point", Ease::OutBack, 1 - 2.0f * 1.70158f / (3 * 2.70158f), 1.1f},
        {"in back crosses zero", Ease::InBack, 1.70158f / 2.70158f, 0},
        // Elastic: half of 2^-5 above the end in the middle, where the swing is at sin(8.5 pi / 3);
        // it crosses the end whenever the swing does, every 0.15 from t = 0.075.
        {"out elastic middle", Ease::OutElastic, 0.5f, 1 + 0.5f / 32},
        {"out elastic first crossing", Ease::OutElastic, 0.075f, 1},
        {"out elastic second crossing", Ease::OutElastic, 0.225f, 1},
        // Bounce touches the end at the first bounce (t = 1/2.75) and rises to 3/4 between.
        {"out bounce first touch", Ease::OutBounce, 1 / 2.75f, 1},
        {"out bounce first peak", Ease::OutBounce, 1.5f / 2.75f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance has to stay well below 0.0156, the height of the elastic swing in the
        // middle row, or a flat 1 would pass there.
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 2e-3f);
    }
}

TEST(Ease, InIsOutPlayedBackwards) {
    struct Case {
        Ease in;
        Ease out;
    };
    const Case cases[] = {
        {Ease::InQuad, Ease::OutQuad},
        {Ease::InCubic, Ease::OutCubic},
        {Ease::InSine, Ease::OutSine},
        {Ease::InBack, Ease::OutBack},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.in));
        // Adding 0.05f repeatedly gathers rounding errors, so the loop may or may not reach t = 1.
        // The exact ends have their own test.
        for (float t = 0; t <= 1; t += 0.05f) {
            // A half turn about the middle of the curve: in quad gives 0.25 at 0.5, and 1 minus
            // out quad's 0.75 gives the same.
            EXPECT_NEAR(EaseValue(c.in, t), 1 - EaseValue(c.out, 1 - t), 1e-5f) << "t " << t;
        }
    }
}

TEST(Ease, InOutIsInThenOutAtHalfScale) {
    struct Case {
        Ease inOut;
        Ease in;
    };
    const Case cases[] = {
        {Ease::InOutQuad, Ease::InQuad},
        {Ease::InOutCubic, Ease::InCubic},
        {Ease::InOutSine, Ease::InSine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.inOut));
        for (float t = 0; t <= 0.5f; t += 0.05f) {
            // The first half is the In curve squeezed to half width and half height: in out quad
            // at 0.25 is in quad at 0.5, halved, so 0.125.
            EXPECT_NEAR(EaseValue(c.inOut, t), EaseValue(c.in, 2 * t) / 2, 1e-5f) << "t " << t;
            // The second half mirrors the first, so 0.125 at t = 0.25 calls for 0.875 at 0.75.
            EXPECT_NEAR(EaseValue(c.inOut, 1 - t), 1 - EaseValue(c.inOut, t), 1e-5f) << "t " << t;
        }
    }
}

} // namespace
} // namespace Platform
