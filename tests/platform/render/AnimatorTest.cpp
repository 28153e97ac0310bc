/*
 * Drives an animator through whole frames and checks the current state, its time and the sprite
 * shown. Tests share the Character state machine unless they need special timing or broken data,
 * and AnimatorWorld places it on an object with a sprite renderer. Parameters set between frames
 * lead to transitions when the next frame runs, while Play and enabling again act at once. Where a
 * clip's end matters, frame counts stay clear of the exact boundary, so rounding cannot decide the
 * result.
 */
#include "support/TestWorld.h"

#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/time/Time.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Platform;

namespace {

using Mode = AnimatorConditionMode;
using Type = AnimatorParameterType;

// Clips keep pointers into this array, so it has static storage and outlives them. Frames picks
// entries by index, 0 to 8, without a bounds check; "jump2" is at index 8, apart from the other
// jump sprites.
const Sprite kFrames[] = {{0, "idle0", {100, 100}}, {1, "idle1", {100, 100}}, {2, "idle2", {100, 100}},
                          {3, "run", {100, 100}},   {4, "jump0", {100, 100}}, {5, "jump1", {100, 100}},
                          {6, "hurt", {100, 100}},  {7, "dead", {100, 100}},  {8, "jump2", {100, 100}}};

AnimationClip Frames(std::vector<int> indices, float frameRate, bool loop) {
    AnimationClip clip;
    for (int index : indices) {
        clip.frames.push_back(&kFrames[index]);
    }
    // The clip's length is the number of frames over the rate: three frames at 10 last 0.3 s, a
    // single one at 2 lasts 0.5 s.
    clip.frameRate = frameRate;
    clip.loop = loop;
    return clip;
}

/// Idle (0.3 s loop) <-> Run by "running" or "speed"; Idle -> Jump (0.2 s, once) on "jump", back
/// at its end; any state -> Hurt (0.5 s) on "hit" over 0.1 s; any state -> Dead when "lives" < 1.
std::shared_ptr<const AnimatorController> Character() {
    auto controller = std::make_shared<AnimatorController>();
    // "lives" starts at 3, so the transition to Dead does not fire until a test lowers it.
    controller->parameters = {{"running", Type::Bool},
                              {"speed", Type::Float},
                              {"jump", Type::Trigger},
                              {"hit", Type::Trigger},
                              {"lives", Type::Int, 0, 3}};
    // No default state is named, so the first one listed, Idle, is where the animator starts.
    controller->states = {{"Idle", Frames({0, 1, 2}, 10, true)},
                          {"Run", Frames({3}, 10, true)},
                          {"Jump", Frames({4, 5}, 10, false)},
                          {"Hurt", Frames({6}, 2, false)},
                          {"Dead", Frames({7}, 10, false)}};
    // Conditions inside one transition must hold together, while the two entries from Idle to Run
    // are alternatives. The last value on Dead bars the state from entering itself; "lives" stays
    // below 1, so otherwise Dead would start over again and again.
    controller->transitions = {
        {"Idle", "Run", {{Mode::If, "running"}}},
        {"Idle", "Run", {{Mode::Greater, "speed", 0.5f}}},
        {"Run", "Idle", {{Mode::IfNot, "running"}, {Mode::Less, "speed", 0.5f}}},
        {"Idle", "Jump", {{Mode::If, "jump"}}},
        {"Jump", "Idle", {}, true, 1},
        {"Hurt", "Idle", {}, true, 1},
        {AnimatorController::kAnyState, "Hurt", {{Mode::If, "hit"}}, false, 1, 0.1f},
        {AnimatorController::kAnyState, "Dead", {{Mode::Less, "lives", 1}}, false, 1, 0, false},
    };
    return controller;
}

struct AnimatorWorld : TestSupport::TestWorld {
    GameObject& hero = Create("hero");
    SpriteRenderer& renderer = hero.AddComponent<SpriteRenderer>();
    Animator& animator;

    explicit AnimatorWorld(std::shared_ptr<const AnimatorController> controller = Character())
        : animator(hero.AddComponent<Animator>(std::move(controller))) {}

    // Adding 0.5 rounds to the nearest frame: 0.15 s is 9 frames and 0.7 s is 42. Plain truncation
    // would lose a frame whenever the product came out a hair below a whole number.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60 + 0.5)); }
    std::string shownSprite() const { return renderer.sprite != nullptr ? renderer.sprite->name : ""; }
};

} // namespace

TEST(Animator, TakesTheTransitionWhoseConditionsHold) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        const char* state;
    };
    const Case cases[] = {
        {"nothing set", [](Animator&) {}, "Idle"},
        {"bool true", [](Animator& a) { a.SetBool("running", true); }, "Run"},
        {"float above", [](Animator& a) { a.SetFloat("speed", 0.8f); }, "Run"},
        {"float below", [](Animator& a) { a.SetFloat("speed", 0.3f); }, "Idle"},
        {"trigger", [](Animator& a) { a.SetTrigger("jump"); }, "Jump"},
        {"trigger reset",
         [](Animator& a) {
             a.SetTrigger("jump");
             a.ResetTrigger("jump");
         },
         "Idle"},
        {"int below, any state", [](Animator& a) { a.SetInteger("lives", 0); }, "Dead"},
        {"int at threshold", [](Animator& a) { a.SetInteger("lives", 1); }, "Idle"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnimatorWorld world;
        world.Frames(1);
        c.set(world.animator);
        // One frame is enough for a transition. With "lives" at 0 the strict Less 1 holds and
        // leads to Dead; at 1 it does not, and Idle stays.
        world.Frames(1);
        EXPECT_EQ(world.animator.currentStateName(), c.state);
        EXPECT_TRUE(world.animator.IsInState(c.state));
    }
}

TEST(Animator, EveryConditionOfATransitionMustHold) {
    AnimatorWorld world;
    world.animator.SetBool("running", true);
    world.Frames(1);
    ASSERT_TRUE(world.animator.IsInState("Run"));
    world.animator.SetBool("running", false);
    // "running" alone would now allow the way back to Idle, but Less 0.5 fails at 0.9, so Run has
    // to stay.
    world.animator.SetFloat("speed", 0.9f);
    world.Frames(3);
    EXPECT_TRUE(world.animator.IsInState("Run"));
    world.animator.SetFloat("speed", 0.1f);
    world.Frames(1);
    EXPECT_TRUE(world.animator.IsInState("Idle"));
}

TEST(Animator, TriggerIsConsumedByTheTransitionThatUsesIt) {
    AnimatorWorld world;
    world.animator.SetTrigger("jump");
    world.Frames(1);
    ASSERT_TRUE(world.animator.IsInState("Jump"));
    // 18 frames outlast the 0.2 s jump. A trigger still set at that point would send Idle into
    // Jump again.
    world.Seconds(0.3);
    EXPECT_TRUE(world.animator.IsInState("Idle")) << "back after the jump, not jumping again";
    world.Seconds(0.5);
    EXPECT_TRUE(world.animator.IsInState("Idle"));

    // A trigger no transition of the current state uses waits for one that does.
    world.animator.SetBool("running", true);
    world.Frames(1);
    world.animator.SetTrigger("jump");
    world.Frames(2);
    EXPECT_TRUE(world.animator.IsInState("Run"));
    world.animator.SetBool("running", false);
    // Leaves room for two transitions, Run to Idle and then Idle to Jump; the trigger set while
    // running is still waiting.
    world.Frames(2);
    EXPECT_TRUE(world.animator.IsInState("Jump"));
}

TEST(Animator, ExitTimeWaitsForTheEndOfTheClip) {
    AnimatorWorld world;
    world.animator.SetTrigger("jump");
    world.Frames(1);
    // The jump is 0.2 s long.
    world.Frames(11);
    EXPECT_TRUE(world.animator.IsInState("Jump"));
    // The frame that enters Jump adds no time to it, so 11 more frames make 0.183 s, or 0.917 of
    // the clip. After 13 it is 0.217 s and past the end.
    EXPECT_NEAR(world.animator.currentStateNormalizedTime(), 11.0f / 60 / 0.2f, 1e-3f);
    world.Frames(2);
    EXPECT_TRUE(world.animator.IsInState("Idle"));
}

TEST(Animator, ExitTimeBelowOneOnALoopingClipCountsInEveryCycle) {
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters = {{"blink", Type::Bool}};
    controller->states = {{"Idle", Frames({0, 1, 2, 0, 1, 2}, 10, true)}, {"Blink", Frames({3}, 10, true)}};
    controller->transitions = {{"Idle", "Blink", {{Mode::If, "blink"}}, true, 0.5f}};
    AnimatorWorld world(controller);
    // Idle loops every 0.6 s; "blink" comes true 0.7 s in, in the second cycle before its middle.
    world.Seconds(0.7);
    // At 0.7 s the total normalised time is 1.17, already above 0.5, yet just the part within the
    // cycle counts. At 0.85 s that part is 0.42 and Idle stays; at 0.95 s it is 0.58 and Blink
    // follows.
    world.animator.SetBool("blink", true);
    world.Seconds(0.15);
    EXPECT_TRUE(world.animator.IsInState("Idle"));
    world.Seconds(0.1);
    EXPECT_TRUE(world.animator.IsInState("Blink"));
}

TEST(Animator, AnyStateTransitionTakesItsDurationAndCanRestartItsState) {
    AnimatorWorld world;
    world.animator.SetBool("running", true);
    world.Frames(1);
    world.animator.SetTrigger("hit");
    world.Frames(1);
    EXPECT_TRUE(world.animator.IsInTransition());
    EXPECT_TRUE(world.animator.IsInState("Run")) << "the source stays current during the transition";
    EXPECT_EQ(world.shownSprite(), "hurt") << "no blending: the destination shows at once";
    world.Frames(7);
    EXPECT_FALSE(world.animator.IsInTransition());
    EXPECT_TRUE(world.animator.IsInState("Hurt"));

    world.animator.SetTrigger("hit");
    world.Seconds(0.15);
    EXPECT_TRUE(world.animator.IsInState("Hurt"));
    // Hurt is 0.5 s long: about 0.15 s into it when started over, over 0.25 s otherwise.
    EXPECT_LT(world.animator.currentStateNormalizedTime(), 0.4f) << "hit again: Hurt started over";
}

TEST(Animator, AnyStateTransitionWithoutSelfTransitionDoesNotRestart) {
    AnimatorWorld world;
    world.animator.SetInteger("lives", 0);
    // Dead lasts 0.1 s and does not loop, yet its normalised time keeps growing, to nearly 5 here.
    // Restarting would hold it near 0.
    world.Seconds(0.5);
    EXPECT_TRUE(world.animator.IsInState("Dead"));
    EXPECT_GT(world.animator.currentStateNormalizedTime(), 4);
}

TEST(Animator, PlayJumpsToAStateAtANormalisedTime) {
    AnimatorWorld world;
    world.Frames(1);
    // Play needs no frame to take effect: half of 0.3 s is 0.15 s, which at 10 sprites a second is
    // the second one.
    world.animator.Play("Idle", 0.5f);
    EXPECT_FLOAT_EQ(world.animator.currentStateNormalizedTime(), 0.5f);
    EXPECT_EQ(world.shownSprite(), "idle1");
    world.animator.Play("Jump");
    EXPECT_TRUE(world.animator.IsInState("Jump"));
    EXPECT_EQ(world.shownSprite(), "jump0");
    world.animator.Play("Nowhere");
    EXPECT_TRUE(world.animator.IsInState("Jump"));
}

TEST(Animator, SpriteFramesAdvanceAtTheFrameRateAndLoopOrHold) {
    struct Case {
        // Six frames show one sprite, so the counts fall beside the changes at 6, 12, 18 and 24.
        // After 19 frames the time is 0.317 s, where the loop is back at its first sprite and the
        // other clip holds its third.
        int frames;
        const char* looping;
        const char* once;
    };
    // Three frames at 10 per second; the pose after n frames is that of n/60 s.
    const Case cases[] = {{1, "idle0", "jump0"},  {5, "idle0", "jump0"},  {7, "idle1", "jump1"},
                          {13, "idle2", "jump2"}, {19, "idle0", "jump2"}, {25, "idle1", "jump2"}};
    auto controller = std::make_shared<AnimatorController>();
    controller->states = {{"Loop", Frames({0, 1, 2}, 10, true)}, {"Once", Frames({4, 5, 8}, 10, false)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        AnimatorWorld looping(controller);
        looping.Frames(c.frames);
        EXPECT_EQ(looping.shownSprite(), c.looping);
    }
    // Changes the shared controller for the worlds made from here on; the looping worlds are gone
    // by now.
    controller->defaultState = "Once";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        AnimatorWorld once(controller);
        once.Frames(c.frames);
        EXPECT_EQ(once.shownSprite(), c.once);
    }
}

TEST(Animator, TransformKeysDriveTheLocalTransform) {
    auto controller = std::make_shared<AnimatorController>();
    AnimationClip sway;
    sway.loop = false;
    // Runs from 0 at 0 s to 2 at 1 s, so x is 1 at 0.5 s; likewise the rotation is 45 and the y
    // scale 2.
    sway.positionX = AnimationCurve::Linear(0, 0, 1, 2);
    sway.rotation = AnimationCurve::Linear(0, 0, 1, 90);
    sway.scaleY = AnimationCurve::Linear(0, 1, 1, 3);
    controller->states = {{"Sway", sway}};
    AnimatorWorld world(controller);
    world.hero.transform().SetLocalPosition({0, 5, 1});
    world.Seconds(0.5);
    const Transform& t = world.hero.transform();
    EXPECT_NEAR(t.localPosition().x, 1, 1e-4f);
    EXPECT_FLOAT_EQ(t.localPosition().y, 5) << "channels without keys are left alone";
    EXPECT_FLOAT_EQ(t.localPosition().z, 1);
    EXPECT_NEAR(t.localRotation(), 45, 1e-3f);
    EXPECT_NEAR(t.localScale().y, 2, 1e-4f);
    EXPECT_FLOAT_EQ(t.localScale().x, 1);
    world.Seconds(1);
    EXPECT_FLOAT_EQ(t.localPosition().x, 2) << "a clip that does not loop holds its last keys";
    EXPECT_EQ(world.shownSprite(), "") << "a clip without frames leaves the sprite alone";
}

TEST(Animator, TimeFollowsSpeedAndUpdateMode) {
    struct Case {
        float timeScale;
        AnimatorUpdateMode mode;
        float speed;
        // Expected clip time: 0.3 s times the speed, and times the time scale too unless the mode
        // is UnscaledTime. Speed 2 gives 0.6 s, two loops of Idle, so the normalised time must not
        // wrap.
        float stateSeconds;
    };
    const Case cases[] = {
        {1, AnimatorUpdateMode::Normal, 1, 0.3f},       {1, AnimatorUpdateMode::Normal, 2, 0.6f},
        {0.5f, AnimatorUpdateMode::Normal, 1, 0.15f},   {0, AnimatorUpdateMode::Normal, 1, 0},
        {0, AnimatorUpdateMode::UnscaledTime, 1, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stateSeconds);
        AnimatorWorld world;
        world.animator.updateMode = c.mode;
        world.animator.speed = c.speed;
        Time::SetTimeScale(c.timeScale);
        world.Seconds(0.3);
        // Idle is 0.3 s long.
        EXPECT_NEAR(world.animator.currentStateNormalizedTime() * 0.3f, c.stateSeconds, 1e-3f);
    }
}

TEST(Animator, EnablingAgainStartsOverWithDefaultParameters) {
    AnimatorWorld world;
    world.animator.SetBool("running", true);
    world.Frames(1);
    ASSERT_TRUE(world.animator.IsInState("Run"));
    // No frame runs between these two calls and the checks, so enabling itself must reset state,
    // parameters and sprite.
    world.hero.SetActive(false);
    world.hero.SetActive(true);
    EXPECT_TRUE(world.animator.IsInState("Idle"));
    EXPECT_FALSE(world.animator.GetBool("running"));
    EXPECT_EQ(world.animator.GetInteger("lives"), 3);
    EXPECT_EQ(world.shownSprite(), "idle0");
}

TEST(Animator, UnknownNamesAndTypesAreIgnored) {
    AnimatorWorld world;
    world.animator.SetTrigger("fly");
    // This name and "running" below exist with another type. Had either value been written, Idle
    // would have gone to Run, so two frames in Idle show that both were dropped.
    world.animator.SetBool("speed", true);
    world.animator.SetFloat("running", 2);
    world.animator.SetInteger("nothing", 4);
    EXPECT_FALSE(world.animator.GetBool("fly"));
    EXPECT_FLOAT_EQ(world.animator.GetFloat("speed"), 0);
    world.Frames(2);
    EXPECT_TRUE(world.animator.IsInState("Idle"));

    auto broken = std::make_shared<AnimatorController>();
    broken->parameters = {{"go", Type::Trigger}};
    broken->states = {{"A", Frames({0}, 10, true)}};
    // Each of the three lacks something: the destination, the source or the parameter. None may
    // move the animator away from A, even with "go" set.
    broken->transitions = {
        {"A", "Missing", {{Mode::If, "go"}}}, {"Ghost", "A", {}}, {"A", "A", {{Mode::If, "nope"}}}};
    // This name matches no state, so the animator falls back to the first state, A.
    broken->defaultState = "Missing too";
    world.animator.SetController(broken);
    world.animator.SetTrigger("go");
    world.Frames(2);
    EXPECT_TRUE(world.animator.IsInState("A"));

    world.animator.SetController(nullptr);
    // Without a controller there is no state to play, and the current name stays empty.
    world.animator.Play("A");
    world.Frames(1);
    EXPECT_EQ(world.animator.currentStateName(), "");
}
