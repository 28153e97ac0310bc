/*
 * Checks scalar and vector math helpers against values worked out by hand. The scalar cases sit in
 * one table of named calls run by a single loop, so another rule is one more row. Comparing with a
 * tolerance and stepping vectors have their own tests, because they need true/false or
 * whole-vector checks.
 */
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Platform {
namespace {

TEST(Mathf, ScalarRules) {
    struct Case {
        std::string name;
        // Wrapping the call in a lambda lets functions with different parameter lists share one
        // table, and delays it until the loop has set the trace.
        std::function<float()> call;
        float expected;
    };
    // SmoothStep at a quarter gives 10 * (3 * 0.0625 - 2 * 0.015625) = 1.5625. PingPong with
    // length 3 has a cycle of 6, so 4 is one past the peak and gives 2, while 7 is one into the
    // next cycle and gives 1.
    const Case cases[] = {
        {"Clamp below", [] { return Mathf::Clamp(-3.0f, -1.0f, 2.0f); }, -1},
        {"Clamp above", [] { return Mathf::Clamp(5.0f, -1.0f, 2.0f); }, 2},
        {"Clamp inside", [] { return Mathf::Clamp(0.5f, -1.0f, 2.0f); }, 0.5f},
        {"Clamp int", [] { return static_cast<float>(Mathf::Clamp(7, 0, 3)); }, 3},
        {"Clamp01", [] { return Mathf::Clamp01(1.5f); }, 1},
        {"Lerp inside", [] { return Mathf::Lerp(10, 20, 0.25f); }, 12.5f},
        {"Lerp clamps high", [] { return Mathf::Lerp(10, 20, 1.5f); }, 20},
        {"Lerp clamps low", [] { return Mathf::Lerp(10, 20, -1); }, 10},
        {"LerpUnclamped", [] { return Mathf::LerpUnclamped(10, 20, 1.5f); }, 25},
        {"InverseLerp", [] { return Mathf::InverseLerp(10, 20, 12.5f); }, 0.25f},
        {"InverseLerp reversed", [] { return Mathf::InverseLerp(20, 10, 12.5f); }, 0.75f},
        {"InverseLerp clamps", [] { return Mathf::InverseLerp(10, 20, 30); }, 1},
        {"InverseLerp equal ends", [] { return Mathf::InverseLerp(5, 5, 5); }, 0},
        {"MoveTowards steps", [] { return Mathf::MoveTowards(1, 10, 2); }, 3},
        {"MoveTowards steps down", [] { return Mathf::MoveTowards(1, -10, 2); }, -1},
        {"MoveTowards no overshoot", [] { return Mathf::MoveTowards(1, 2, 5); }, 2},
        {"Sign zero", [] { return Mathf::Sign(0); }, 1},
        {"Sign negative", [] { return Mathf::Sign(-0.001f); }, -1},
        {"Repeat", [] { return Mathf::Repeat(7.5f, 3); }, 1.5f},
        {"Repeat negative", [] { return Mathf::Repeat(-1, 3); }, 2},
        {"Repeat zero length", [] { return Mathf::Repeat(4, 0); }, 0},
        {"PingPong rising", [] { return Mathf::PingPong(1, 3); }, 1},
        {"PingPong falling", [] { return Mathf::PingPong(4, 3); }, 2},
        {"PingPong second cycle", [] { return Mathf::PingPong(7, 3); }, 1},
        {"SmoothStep middle", [] { return Mathf::SmoothStep(0, 10, 0.5f); }, 5},
        {"SmoothStep quarter", [] { return Mathf::SmoothStep(0, 10, 0.25f); }, 1.5625f},
        {"SmoothStep clamps", [] { return Mathf::SmoothStep(0, 10, 2); }, 10},
        {"Deg2Rad", [] { return 180 * Mathf::Deg2Rad; }, 3.14159265f},
        {"Rad2Deg", [] { return Mathf::PI * Mathf::Rad2Deg; }, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Floats near 180 lie about 1.5e-5 apart, so this absolute tolerance leaves the Rad2Deg
        // row no room for even one step of rounding.
        EXPECT_NEAR(c.call(), c.expected, 1e-5f);
    }
}

TEST(Mathf, ApproximatelyUsesARelativeTolerance) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    // Half a unit at a million is a relative difference of 5e-7.
    EXPECT_TRUE(Mathf::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.0001f));
    // A tolerance that scales with the operands shrinks to almost nothing beside zero.
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-6f));
    EXPECT_TRUE(Mathf::Approximately(0.0f, -0.0f));
}

TEST(Mathf, VectorMoveTowardsStepsAlongTheLineWithoutOvershoot) {
    // The distance is 5, so a step of 2 covers two fifths of (3, 4).
    Vector2 step = Mathf::MoveTowards(Vector2{0, 0}, Vector2{3, 4}, 2);
    EXPECT_NEAR(step.x, 1.2f, 1e-6f);
    EXPECT_NEAR(step.y, 1.6f, 1e-6f);
    EXPECT_EQ(Mathf::MoveTowards(Vector2{0, 0}, Vector2{3, 4}, 5), (Vector2{3, 4}));
    // With no distance left, dividing by it to get a direction would produce NaN.
    EXPECT_EQ(Mathf::MoveTowards(Vector2{1, 1}, Vector2{1, 1}, 0), (Vector2{1, 1}));

    Vector3 step3 = Mathf::MoveTowards(Vector3{1, 1, 1}, Vector3{1, 1, 11}, 4);
    EXPECT_EQ(step3, (Vector3{1, 1, 5}));
    EXPECT_EQ(Mathf::MoveTowards(Vector3{1, 1, 1}, Vector3{1, 1, 11}, 40), (Vector3{1, 1, 11}));
}

} // namespace
} // namespace Platform
