/*
 * Runs tweens inside a TestWorld and checks their values at counted frames of 1/60 s, so a tween
 * of one second ends on frame 60. A factory such as Tween::Move starts the tween, chained setters
 * shape it, and the TweenHandle taken from it is used later to query or cancel it. The world's
 * frames do the work: values are written and completion callbacks run only while Frames is
 * running. Most of the later tests are about what ends a tween early: a cancel, the loss of its
 * target, or another tween's callback.
 */
#include "platform/tween/Tween.h"

#include "support/TestWorld.h"

#include "platform/math/AnimationCurve.h"
#include "platform/spline/SplinePath.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenRunner.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace Platform {
namespace {

using TestSupport::TestWorld;

// For values on the way, where float rounding adds up over the frames. End values are compared
// with == instead, because a finished tween has to land on them exactly.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Tween, ReachesItsEndValueExactlyOnItsLastFrame) {
    struct Case {
        std::string name;
        std::function<Tween(Transform&, float& value)> start;
        std::function<Vector3(const Transform&, float value)> read;
        Vector3 half;
        Vector3 end;
    };
    // The object sits at local (1, 1, 0) under a parent at (5, 0, 0), turned by 10 degrees.
    const Case cases[] = {
        {"move",
         [](Transform& t, float&) {
             return Tween::Move(t, {3, -2, 1}, 1);
         },
         [](const Transform& t, float) { return t.position(); },
         {4.5f, -0.5f, 0.5f},
         {3, -2, 1}},
        {"move local",
         [](Transform& t, float&) {
             return Tween::MoveLocal(t, {3, -2, 1}, 1);
         },
         [](const Transform& t, float) { return t.localPosition(); },
         {2, -0.5f, 0.5f},
         {3, -2, 1}},
        {"rotate",
         [](Transform& t, float&) { return Tween::Rotate(t, 100, 1); },
         [](const Transform& t, float) {
             return Vector3{t.rotation(), 0, 0};
         },
         {55, 0, 0},
         {100, 0, 0}},
        {"scale",
         [](Transform& t, float&) {
             return Tween::Scale(t, {3, 0.5f, 1}, 1);
         },
         [](const Transform& t, float) { return t.localScale(); },
         {2, 0.75f, 1},
         {3, 0.5f, 1}},
        {"path",
         [](Transform& t, float&) {
             return Tween::MoveAlongPath(t, SplinePath::Straight({0, 0, 0}, {8, 0, 0}), 1, false);
         },
         [](const Transform& t, float) { return t.position(); },
         {4, 0, 0},
         {8, 0, 0}},
        {"value",
         [](Transform&, float& value) { return Tween::Value(2, -4, 1, [&value](float v) { value = v; }); },
         [](const Transform&, float value) {
             return Vector3{value, 0, 0};
         },
         {-1, 0, 0},
         {-4, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        GameObject& parent = world.Create("parent");
        parent.transform().SetPosition({5, 0, 0});
        GameObject& object = world.Create("object", &parent);
        object.transform().SetLocalPosition({1, 1, 0});
        object.transform().SetLocalRotation(10);
        float value = 0;
        int completed = 0;
        // The callback counts instead of setting a flag, so that a second completion would be
        // noticed.
        const TweenHandle handle = c.start(object.transform(), value).OnComplete([&] { ++completed; });

        world.Frames(30);
        ExpectNear(c.read(object.transform(), value), c.half);
        // Frame 59 of 60: the tween must still be running, so one that ends a frame early fails
        // here.
        world.Frames(29);
        EXPECT_TRUE(Tween::IsActive(handle));
        EXPECT_EQ(completed, 0);
        world.Frames(1);
        EXPECT_EQ(c.read(object.transform(), value), c.end);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(Tween::IsActive(handle));
        // Further frames must neither move the value nor call the callback again.
        world.Frames(5);
        EXPECT_EQ(c.read(object.transform(), value), c.end);
        EXPECT_EQ(completed, 1);
    }
}

TEST(Tween, ZeroDurationCompletesOnTheFirstUpdate) {
    TestWorld world;
    GameObject& object = world.Create("object");
    int completed = 0;
    // With a duration of 0 there is no progress to divide by, so the tween has to jump to its end
    // and complete in the same update.
    Tween::Move(object.transform(), {4, 5, 0}, 0).OnComplete([&] { ++completed; });
    world.Frames(1);
    EXPECT_EQ(object.transform().position(), (Vector3{4, 5, 0}));
    EXPECT_EQ(completed, 1);
}

TEST(Tween, EaseShapesTheProgress) {
    struct Case {
        std::string name;
        std::function<void(Tween&)> configure;
        int frames;
        float expected;
    };
    // Reaches 1 at half the progress and has no later key. After 15 of 60 frames the progress is
    // 0.25 and the curve gives 0.5; at 0.75 it keeps its last value, 1.
    const AnimationCurve fastStart = AnimationCurve::Linear(0, 0, 0.5f, 1);
    const Case cases[] = {
        {"linear by default", [](Tween&) {}, 15, 0.25f},
        {"out quad", [](Tween& t) { t.SetEase(Ease::OutQuad); }, 30, 0.75f},
        {"in cubic", [](Tween& t) { t.SetEase(Ease::InCubic); }, 30, 0.125f},
        // Overshoots are applied, not clamped: OutBack peaks 10 % past the end near 58 %.
        {"out back overshoots", [](Tween& t) { t.SetEase(Ease::OutBack); }, 35, 1.1f},
        {"curve", [&](Tween& t) { t.SetEase(fastStart); }, 15, 0.5f},
        {"curve holds past its last key", [&](Tween& t) { t.SetEase(fastStart); }, 45, 1},
        {"last ease wins", [&](Tween& t) { t.SetEase(fastStart).SetEase(Ease::InQuad); }, 30, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        // Starts outside the expected results, so a callback that was not called cannot pass for a
        // value of 0.
        float value = -1;
        Tween tween = Tween::Value(0, 1, 1, [&](float v) { value = v; });
        // The setters change the tween that is already started, so the ease can be chosen after
        // Tween::Value as long as no frame has run.
        c.configure(tween);
        world.Frames(c.frames);
        EXPECT_NEAR(value, c.expected, 1e-3f);
    }
}

TEST(Tween, DelayedTweenReadsItsStartWhenItStarts) {
    TestWorld world;
    GameObject& object = world.Create("object");
    // The delay of 0.5 s is 30 frames. The move to 4 after frame 15 therefore falls inside it and
    // has to become the start value.
    const TweenHandle handle = Tween::Move(object.transform(), {10, 0, 0}, 1).SetDelay(0.5f);
    world.Frames(15);
    // During the delay the tween leaves the object alone.
    object.transform().SetPosition({4, 0, 0});
    world.Frames(15);
    ExpectNear(object.transform().position(), {4, 0, 0});
    world.Frames(30);
    // Halfway from 4 to 10 is 7. A start read at creation, when x was 0, would give 5.
    ExpectNear(object.transform().position(), {7, 0, 0});
    world.Frames(30);
    EXPECT_EQ(object.transform().position(), (Vector3{10, 0, 0}));
    EXPECT_FALSE(Tween::IsActive(handle));
}

TEST(Tween, LoopsRepeatTheirCycles) {
    struct Case {
        std::string name;
        int count;
        LoopType type;
        int frames;
        float expected;
        bool active;
    };
    // Each cycle lasts 30 frames; 10 frames into a cycle is a third of it.
    const Case cases[] = {
        {"restart second cycle", 3, LoopType::Restart, 40, 1.0f / 3, true},
        {"restart done", 3, LoopType::Restart, 90, 1, false},
        {"ping-pong on the way back", 2, LoopType::PingPong, 40, 2.0f / 3, true},
        {"ping-pong done back at the start", 2, LoopType::PingPong, 60, 0, false},
        {"ping-pong odd count ends at the end", 3, LoopType::PingPong, 90, 1, false},
        {"restart forever", -1, LoopType::Restart, 610, 1.0f / 3, true},
        {"ping-pong forever", -1, LoopType::PingPong, 640, 2.0f / 3, true},
        {"one cycle", 1, LoopType::PingPong, 30, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        float value = -1;
        int completed = 0;
        const TweenHandle handle =
            Tween::Value(0, 1, 0.5f, [&](float v) { value = v; }).SetLoops(c.count, c.type).OnComplete([&] {
                ++completed;
            });
        world.Frames(c.frames);
        EXPECT_NEAR(value, c.expected, 1e-3f);
        EXPECT_EQ(Tween::IsActive(handle), c.active);
        // Completion belongs to the whole tween, not to each cycle: three cycles still give one
        // call, and endless loops give none.
        EXPECT_EQ(completed, c.active ? 0 : 1);
    }
}

TEST(Tween, FrozenTimeStopsTweensUnlessTheyIgnoreTheTimeScale) {
    struct Case {
        std::string name;
        bool ignoreTimeScale;
        float expected;
    };
    const Case cases[] = {
        {"game time", false, 0},
        {"real time", true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        Time::SetTimeScale(0);
        float value = -1;
        Tween::Value(0, 1, 1, [&](float v) { value = v; }).SetIgnoreTimeScale(c.ignoreTimeScale);
        world.Frames(30);
        // With a time scale of 0 the game-time tween still writes its start value, 0, over the -1,
        // but gets no further. The real-time one has covered 30 of 60 frames.
        EXPECT_NEAR(value, c.expected, 1e-4f);
        Time::SetTimeScale(1);
        world.Frames(15);
        // Fifteen frames at normal speed add a quarter to both, so the frozen time is not made up
        // for afterwards.
        EXPECT_NEAR(value, c.expected + 0.25f, 1e-4f);
    }
}

TEST(Tween, CancelStopsWhereItIsWithoutCompleting) {
    TestWorld world;
    GameObject& object = world.Create("object");
    int completed = 0;
    const TweenHandle handle = Tween::Move(object.transform(), {6, 0, 0}, 1).OnComplete([&] { ++completed; });
    world.Frames(20);
    Tween::Cancel(handle);
    EXPECT_FALSE(Tween::IsActive(handle));
    world.Frames(60);
    // Cancelled after 20 of 60 frames, the object stays at a third of the way to 6, neither at the
    // start nor at the end.
    ExpectNear(object.transform().position(), {2, 0, 0});
    EXPECT_EQ(completed, 0);

    // The ended handle no longer names anything, even when its slot serves a new tween.
    const TweenHandle next = Tween::Move(object.transform(), {0, 0, 0}, 1);
    Tween::Cancel(handle);
    EXPECT_TRUE(Tween::IsActive(next));
}

TEST(Tween, CancelAllEndsOnlyTheTweensOfThatTransform) {
    TestWorld world;
    GameObject& a = world.Create("a");
    GameObject& b = world.Create("b");
    int completed = 0;
    const TweenHandle move = Tween::Move(a.transform(), {1, 0, 0}, 1).OnComplete([&] { ++completed; });
    const TweenHandle turn = Tween::Rotate(a.transform(), 90, 1).OnComplete([&] { ++completed; });
    const TweenHandle other = Tween::Move(b.transform(), {1, 0, 0}, 1).OnComplete([&] { ++completed; });
    world.Frames(10);
    Tween::CancelAll(a.transform());
    EXPECT_FALSE(Tween::IsActive(move));
    EXPECT_FALSE(Tween::IsActive(turn));
    EXPECT_TRUE(Tween::IsActive(other));
    world.Frames(60);
    // The one completion is from the tween on b, which has run its full 60 frames by now; the two
    // cancelled tweens add nothing.
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(b.transform().position(), (Vector3{1, 0, 0}));
}

TEST(Tween, EndingTheTargetObjectCancelsItsTweens) {
    struct Case {
        std::string name;
        bool inactive;
        std::function<void(TestWorld&, GameObject& parent, GameObject& target)> end;
    };
    const Case cases[] = {
        {"object destroyed", false, [](TestWorld&, GameObject&, GameObject& target) { Destroy(target); }},
        {"parent destroyed", false, [](TestWorld&, GameObject& parent, GameObject&) { Destroy(parent); }},
        // An object that never woke gets no OnDestroy; its tweens must still go.
        {"inactive object destroyed", true,
         [](TestWorld&, GameObject&, GameObject& target) { Destroy(target); }},
        {"scene unloaded", false,
         [](TestWorld& world, GameObject&, GameObject&) { world.engine.UnloadSceneAsync(1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        GameObject& parent = world.Create("parent");
        GameObject& target = world.Create("target", &parent);
        // Set before any frame runs, so the inactive target has had no chance to wake.
        target.SetActive(!c.inactive);
        int completed = 0;
        const TweenHandle move =
            Tween::Move(target.transform(), {5, 0, 0}, 0.5f).OnComplete([&] { ++completed; });
        // The delay is 12 frames and the end comes after 10, so this tween is still waiting then.
        // Together with the running move it covers both states a tween can be cancelled in.
        const TweenHandle grow = Tween::Scale(target.transform(), {2, 2, 2}, 0.5f).SetDelay(0.2f);
        world.Frames(10);
        c.end(world, parent, target);
        // Long enough for both tweens to have finished, at 30 and 42 frames, if either had
        // survived. The target may be gone by now, so only the handles and the counter are looked
        // at.
        world.Frames(60);
        EXPECT_FALSE(Tween::IsActive(move));
        EXPECT_FALSE(Tween::IsActive(grow));
        EXPECT_EQ(completed, 0);
    }
}

TEST(Tween, TargetFreedByAnotherTweensCallbackIsNotTouched) {
    TestWorld world;
    GameObject& first = world.Create("first");
    GameObject& second = world.Create("second");
    int secondCompleted = 0;
    // Replacing the scene in the middle of the tween update frees both objects at the end of that
    // frame, while the second tween is still running.
    Tween::Move(first.transform(), {1, 0, 0}, 0.5f).OnComplete([&] {
        world.engine.CreateScene(1, "replacement");
    });
    const TweenHandle later =
        Tween::Move(second.transform(), {1, 0, 0}, 1.0f).OnComplete([&] { ++secondCompleted; });
    // The first tween completes on frame 30 and the second would on frame 60, so 90 frames leave
    // it ample time to touch its freed target or to complete.
    world.Frames(90);
    EXPECT_FALSE(Tween::IsActive(later));
    EXPECT_EQ(secondCompleted, 0);
}

TEST(Tween, CompletionCallbackMayStartAndCancelTweens) {
    TestWorld world;
    GameObject& object = world.Create("object");
    float other = 0;
    // Captured by reference and filled in only after the callback is set up. That works because
    // the callback first runs inside Frames, when the handle has its value.
    TweenHandle victim;
    int chained = 0;
    Tween::Move(object.transform(), {1, 0, 0}, 0.5f).OnComplete([&] {
        Tween::Cancel(victim);
        Tween::Move(object.transform(), {1, 2, 0}, 0.5f).OnComplete([&] { ++chained; });
    });
    // Runs after the first tween in each update: the cancel reaches it before its turn.
    victim = Tween::Value(0, 1, 1, [&](float v) { other = v; });
    world.Frames(30);
    EXPECT_EQ(object.transform().position(), (Vector3{1, 0, 0}));
    EXPECT_FALSE(Tween::IsActive(victim));
    // The first tween completes on frame 30 and cancels this one before its turn, so its last
    // value is from frame 29.
    EXPECT_NEAR(other, 29.0f / 60, 1e-4f);
    const float frozen = other;
    // The chained tween reads its start on the next frame and runs its full half second.
    world.Frames(29);
    EXPECT_EQ(chained, 0);
    world.Frames(1);
    EXPECT_EQ(object.transform().position(), (Vector3{1, 2, 0}));
    EXPECT_EQ(chained, 1);
    EXPECT_EQ(other, frozen);
}

TEST(Tween, PathTweenFacesItsDirectionOfTravel) {
    TestWorld world;
    GameObject& meteor = world.Create("meteor");
    // Far from the path on purpose: the tween takes its positions from the path itself and not as
    // an offset from where the object was.
    meteor.transform().SetPosition({100, 100, 0});
    // Each cycle is 30 frames. Frame 15 is halfway up and frame 45 halfway back, so both are at y
    // = 3 and only the facing differs: 90 degrees going up, 270 coming down.
    Tween::MoveAlongPath(meteor.transform(), SplinePath::Straight({0, 0, 0}, {0, 6, 0}), 0.5f, true)
        .SetLoops(2, LoopType::PingPong);
    world.Frames(15);
    ExpectNear(meteor.transform().position(), {0, 3, 0});
    EXPECT_NEAR(meteor.transform().rotation(), 90, 1e-3f);
    world.Frames(30);
    ExpectNear(meteor.transform().position(), {0, 3, 0});
    EXPECT_NEAR(meteor.transform().rotation(), 270, 1e-3f);
    world.Frames(15);
    // An even number of ping-pong cycles ends where the path begins.
    EXPECT_EQ(meteor.transform().position(), (Vector3{0, 0, 0}));
}

TEST(Tween, SettledTweensReuseTheirSlots) {
    TestWorld world;
    TweenRunner& runner = world.engine.Service<TweenRunner>();
    GameObject& object = world.Create("object");
    // Both tweens of a round last 0 s and settle within its single frame, so no more than two are
    // active at once. Without reuse the 100 rounds would take 200 slots.
    for (int i = 0; i < 100; ++i) {
        Tween::Move(object.transform(), {static_cast<float>(i), 0, 0}, 0);
        Tween::Value(0, 1, 0, [](float) {});
        world.Frames(1);
    }
    // The limit on slots means something only if the tweens have really ended, so this is checked
    // first.
    EXPECT_EQ(runner.activeCount(), 0);
    EXPECT_LE(runner.slotCount(), 2);
}

} // namespace
} // namespace Platform
