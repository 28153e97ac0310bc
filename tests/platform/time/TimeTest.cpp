/*
 * Checks how frames turn into game time and fixed steps. A TestWorld advances the clock frame by
 * frame, 1/60 s each unless a length is given, while a StepCounter records how many FixedUpdate
 * calls came before each Update. The world is created before the time scale or step length is set,
 * and the counts of the first frame are cleared where only later frames matter.
 */
#include "support/TestWorld.h"

#include "platform/scene/Component.h"
#include "platform/time/Time.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

using Platform::Time;
using TestSupport::TestWorld;

namespace {
/// Counts the fixed steps of each frame and the step length seen inside them.
class StepCounter : public Platform::Component {
public:
    void FixedUpdate() override {
        ++stepsThisFrame;
        stepLength = Time::deltaTime();
    }
    void Update() override {
        // Relies on a frame's fixed steps running before its Update; the count is then stored and
        // reset, so a frame without steps adds a 0.
        perFrame.push_back(stepsThisFrame);
        stepsThisFrame = 0;
    }
    int stepsThisFrame = 0;
    float stepLength = 0;
    std::vector<int> perFrame;
};
} // namespace

TEST(Time, FixedStepsPerFrameFollowTheTimeScaleAndStepLength) {
    struct Case {
        float timeScale;
        float fixedDeltaTime;
        int frames;
        int expectedSteps;
        int minPerFrame;
        int maxPerFrame;
    };
    // The bounds come from scale / 60 / step. With scale 1 and step 0.002 that is 8.33 steps a
    // frame, so each frame gets 8 or 9; with scale 0.5 it is 4.17, so 4 or 5.
    const Case cases[] = {
        {1.0f, 0.02f, 60, 50, 0, 1},     // 1 s of game time, 0.02 s steps
        {1.0f, 0.002f, 60, 500, 8, 9},   // the slow-motion step length
        {0.5f, 0.02f, 60, 25, 0, 1},
        {0.5f, 0.002f, 60, 250, 4, 5},
        {2.0f, 0.02f, 60, 100, 1, 2},
        {0.0f, 0.02f, 60, 0, 0, 0},      // frozen: no physics at all
        {1.0f, 1.0f / 60.0f, 60, 60, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "timeScale " << c.timeScale << " step " << c.fixedDeltaTime);
        TestWorld world;
        auto& counter = world.Create("counter").AddComponent<StepCounter>();
        Time::SetTimeScale(c.timeScale);
        Time::SetFixedDeltaTime(c.fixedDeltaTime);
        world.Frames(1); // lets the counter start
        counter.perFrame.clear();
        world.Frames(c.frames);
        const int total = std::accumulate(counter.perFrame.begin(), counter.perFrame.end(), 0);
        // One step of slack, because time left over from before the window, or at its end, can
        // move a step across the edge.
        EXPECT_NEAR(total, c.expectedSteps, 1);
        for (int steps : counter.perFrame) {
            EXPECT_GE(steps, c.minPerFrame);
            EXPECT_LE(steps, c.maxPerFrame);
        }
        if (total > 0) {
            EXPECT_FLOAT_EQ(counter.stepLength, c.fixedDeltaTime) << "deltaTime inside FixedUpdate";
        }
    }
}

TEST(Time, ChangingTheStepLengthTakesEffectFromTheNextStep) {
    TestWorld world;
    auto& counter = world.Create("counter").AddComponent<StepCounter>();
    world.Frames(60);
    counter.perFrame.clear();
    Time::SetFixedDeltaTime(0.002f);
    world.Frames(6);
    // Sixty frames make 1 s, or 50 steps of 0.02 s, so hardly any time is left over. Six more
    // frames make 0.1 s, which is 50 steps of 0.002 s; at the old length it would be 5.
    EXPECT_EQ(std::accumulate(counter.perFrame.begin(), counter.perFrame.end(), 0), 50);
}

TEST(Time, AFrameDeltaIsCappedAtAThirdOfASecond) {
    TestWorld world;
    auto& counter = world.Create("counter").AddComponent<StepCounter>();
    world.Frames(1);
    counter.perFrame.clear();
    world.Frames(1, 5.0); // a five-second hitch
    EXPECT_FLOAT_EQ(Time::deltaTime(), Time::kMaximumDeltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
    ASSERT_EQ(counter.perFrame.size(), 1u);
    // A third of a second of 0.02 s steps plus what the first frame left over, not 250.
    EXPECT_EQ(counter.perFrame[0], 17);
}

TEST(Time, GameTimeFollowsTheScaleAndRealTimeDoesNot) {
    TestWorld world;
    Time::SetTimeScale(0.5f);
    world.Frames(60);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-4f);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(Time::deltaTime(), 1.0f / 120.0f, 1e-6f);
    Time::SetTimeScale(0);
    world.Frames(60);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
    // Frames go on being counted while the time scale is 0: 60 at half speed and 60 frozen.
    EXPECT_EQ(Time::frameCount(), 120);
}
