/*
 * Runs coroutine routines owned by components and checks when they resume and when their frames
 * are destroyed. StartRoutine runs a body up to its first wait, and world.Frames then advances the
 * engine, which resumes the routine at the point in the frame its wait asks for. Most tests read
 * the order of events from a shared string log, and a Guard local inside a routine reveals the
 * moment its frame goes. Stopping, deactivating or destroying the owner must all end the routine,
 * including any routine it is awaiting. The log is created before the world in each test that uses
 * one, so it outlives the components that write to it.
 */
#include "support/TestWorld.h"

#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Component.h"
#include "platform/time/Time.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace Platform;
using TestSupport::TestWorld;
using Log = std::vector<std::string>;

namespace {

/// A component whose routines write into a log; its frame hooks log too, to show the order.
class Runner : public Component {
public:
    explicit Runner(Log& output) : log(output) {}
    void Update() override {
        if (logFrames) {
            log.push_back("Update");
        }
    }
    void LateUpdate() override {
        if (logFrames) {
            log.push_back("LateUpdate");
        }
    }
    void FixedUpdate() override {
        if (logFrames) {
            log.push_back("FixedUpdate");
        }
    }

    // Both parameters are taken by value, so they live in the coroutine's own frame. A reference
    // to the temporary passed by the caller would dangle once the routine suspends.
    Routine WaitThen(auto wait, std::string label) {
        log.push_back(label + " begins");
        co_await wait;
        log.push_back(label + " resumes");
    }
    // Counts the run up to the first wait as well as every resume, so the counter is 1 before any
    // frame has passed. The integer must outlive the routine, which keeps a reference to it.
    Routine Forever(int& counter) {
        for (;;) {
            ++counter;
            co_await NextFrame{};
        }
    }

    // A reference to the test's log, which must outlive this component.
    Log& log;
    bool logFrames = false;
};

/// Marks a flag when destroyed, to see when a routine's frame goes.
struct Guard {
    bool* released;
    ~Guard() { *released = true; }
};

// A free function with pointers to the test's variables, so it needs nothing from the component
// that runs it. The counter goes up after the wait and therefore counts resumes, not the start.
Routine HoldGuard(bool* released, int* resumes) {
    Guard guard{released};
    for (;;) {
        co_await NextFrame{};
        ++*resumes;
    }
}

/// Returns the frame at which the routine logged its resume, or -1.
int ResumeFrame(const Log& log, const std::vector<std::int64_t>& frames, const std::string& entry) {
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i] == entry) {
            return static_cast<int>(frames[i]);
        }
    }
    return -1;
}

} // namespace

TEST(Routine, BodyRunsSynchronouslyToItsFirstWait) {
    Log log;
    TestWorld world;
    auto& runner = world.Create("runner").AddComponent<Runner>(log);
    runner.StartRoutine(runner.WaitThen(NextFrame{}, "r"));
    EXPECT_EQ(log, (Log{"r begins"}));
    world.Frames(1);
    EXPECT_EQ(log, (Log{"r begins", "r resumes"}));
}

TEST(Routine, WaitsResumeAtTheirPlaceInTheFrame) {
    Log log;
    TestWorld world;
    auto& runner = world.Create("runner").AddComponent<Runner>(log);
    world.Frames(1);
    // Makes the fixed step as long as a frame, so that a fixed step falls due in the frame under
    // test.
    Time::SetFixedDeltaTime(1.0f / 60.0f);
    runner.StartRoutine(runner.WaitThen(NextFrame{}, "next"));
    runner.StartRoutine(runner.WaitThen(EndOfFrame{}, "end"));
    runner.StartRoutine(runner.WaitThen(FixedStep{}, "fixed"));
    // Drops the three "begins" lines. Frame logging is switched on only now, so the log holds
    // exactly one frame's events.
    log.clear();
    runner.logFrames = true;
    world.Frames(1);
    EXPECT_EQ(log, (Log{"FixedUpdate", "fixed resumes", "Update", "next resumes", "LateUpdate", "end resumes"}));
}

TEST(Routine, SecondsFollowGameTimeAndRealSecondsDoNot) {
    struct Case {
        const char* name;
        bool real;
        float timeScale;
        int expectedFrame; // -1: never within the run
    };
    // At 60 frames a second and scale 0.5, a frame adds 1/120 s of game time, so one second takes
    // 120 frames. At scale 0 game time never gets there within the 200 frames run, while real
    // seconds take 60 frames at any scale.
    const Case cases[] = {
        {"game seconds at scale 1", false, 1.0f, 60},
        {"game seconds at scale 0.5", false, 0.5f, 120},
        {"game seconds frozen", false, 0.0f, -1},
        {"real seconds at scale 1", true, 1.0f, 60},
        {"real seconds at scale 0.5", true, 0.5f, 60},
        {"real seconds frozen", true, 0.0f, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        std::vector<std::int64_t> frames;
        TestWorld world;
        auto& runner = world.Create("runner").AddComponent<Runner>(log);
        Time::SetTimeScale(c.timeScale);
        if (c.real) {
            runner.StartRoutine(runner.WaitThen(RealSeconds{1.0f}, "r"));
        } else {
            runner.StartRoutine(runner.WaitThen(Seconds{1.0f}, "r"));
        }
        // Stamps the "begins" line, which was logged before any frame ran. After each frame the
        // loop stamps whatever lines are new, keeping the two lists equally long.
        frames.push_back(Time::frameCount());
        for (int i = 0; i < 200; ++i) {
            world.Frames(1);
            while (frames.size() < log.size()) {
                frames.push_back(Time::frameCount());
            }
        }
        EXPECT_EQ(ResumeFrame(log, frames, "r resumes"), c.expectedFrame);
    }
}

TEST(Routine, ConditionsAreCheckedFromTheNextFrame) {
    Log log;
    TestWorld world;
    auto& runner = world.Create("runner").AddComponent<Runner>(log);
    bool open = true;
    // The lambdas capture the flag by reference, so the change made later reaches the waiting
    // routine. Until ends on true and While on false, so with the flag true just the first may
    // resume.
    runner.StartRoutine(runner.WaitThen(Until([&open] { return open; }), "until"));
    runner.StartRoutine(runner.WaitThen(While([&open] { return open; }), "while"));
    EXPECT_EQ(log.size(), 2u) << "a true condition still waits for the next frame";
    world.Frames(3);
    EXPECT_EQ(log, (Log{"until begins", "while begins", "until resumes"}));
    open = false;
    world.Frames(1);
    EXPECT_EQ(log.back(), "while resumes");
}

TEST(Routine, DeactivatingTheObjectStopsItButDisablingTheComponentDoesNot) {
    Log log;
    TestWorld world;
    auto& object = world.Create("runner");
    auto& runner = object.AddComponent<Runner>(log);
    int counter = 0;
    runner.StartRoutine(runner.Forever(counter));

    runner.SetEnabled(false);
    world.Frames(3);
    // One count from the start and one from each of three frames.
    EXPECT_EQ(counter, 4) << "disabling alone keeps it running";

    object.SetActive(false);
    world.Frames(3);
    // Reactivating must not revive the routine, so the counter stays at 4 through three more
    // frames.
    object.SetActive(true);
    world.Frames(3);
    EXPECT_EQ(counter, 4) << "deactivation ended it for good";
    EXPECT_EQ(world.engine.routines().runningCount(), 0u);
}

TEST(Routine, StartingOnAnInactiveObjectDoesNothing) {
    Log log;
    TestWorld world;
    auto& object = world.Create("runner");
    auto& runner = object.AddComponent<Runner>(log);
    object.SetActive(false);
    // The coroutine object is made before StartRoutine can look at the owner, so the empty log
    // also shows that creating it does not run its body.
    const RoutineHandle handle = runner.StartRoutine(runner.WaitThen(NextFrame{}, "r"));
    EXPECT_FALSE(handle);
    EXPECT_TRUE(log.empty()) << "not even the first line of the body";
}

TEST(Routine, StoppingDestroysTheFrameAtOnce) {
    struct Case {
        const char* name;
        void (*stop)(Component&, RoutineHandle, GameObject&);
    };
    // Lambdas without captures convert to plain function pointers, so each receives all it may
    // need and ignores the rest. The last case goes through the parent, since the object itself is
    // never switched off there.
    const Case cases[] = {
        {"by handle", [](Component& c, RoutineHandle h, GameObject&) { c.StopRoutine(h); }},
        {"all of the component", [](Component& c, RoutineHandle, GameObject&) { c.StopAllRoutines(); }},
        {"deactivating the object", [](Component&, RoutineHandle, GameObject& o) { o.SetActive(false); }},
        {"deactivating a parent",
         [](Component&, RoutineHandle, GameObject& o) { o.transform().parent()->gameObject().SetActive(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        TestWorld world;
        auto& parent = world.Create("parent");
        auto& object = world.Create("runner", &parent);
        auto& runner = object.AddComponent<Runner>(log);
        bool released = false;
        int resumes = 0;
        const RoutineHandle handle = runner.StartRoutine(HoldGuard(&released, &resumes));
        world.Frames(2);
        EXPECT_TRUE(runner.IsRoutineRunning(handle));
        c.stop(runner, handle, object);
        EXPECT_TRUE(released) << "locals released without waiting for a frame";
        // Asking about a handle whose routine has been destroyed must be allowed and answer false.
        EXPECT_FALSE(runner.IsRoutineRunning(handle));
        world.Frames(2);
        // Two frames ran before the stop. The two after it must add nothing.
        EXPECT_EQ(resumes, 2);
    }
}

namespace {
class SelfStopper : public Component {
public:
    // The start makes steps 1, and the first frame makes it 2 and then 3, because the frame cannot
    // be destroyed while its body is executing. The second wait is where it ends, so the fourth
    // step is never reached.
    Routine Run(bool* released, int* steps) {
        Guard guard{released};
        ++*steps;
        co_await NextFrame{};
        ++*steps;
        // Stopping from inside takes effect when the routine next suspends.
        StopAllRoutines();
        ++*steps;
        co_await NextFrame{};
        ++*steps;
    }
};

Routine Inner(Log& log, bool* released) {
    Guard guard{released};
    log.push_back("inner begins");
    co_await Seconds{0.5f};
    log.push_back("inner ends");
}

Routine Outer(Log& log, bool* innerReleased) {
    log.push_back("outer begins");
    // The awaited routine starts at once, so its first line is logged in the same call that
    // started the outer one.
    co_await Inner(log, innerReleased);
    log.push_back("outer resumes");
    co_await NextFrame{};
    log.push_back("outer ends");
}
} // namespace

TEST(Routine, ARoutineCanStopItself) {
    TestWorld world;
    auto& stopper = world.Create("stopper").AddComponent<SelfStopper>();
    bool released = false;
    int steps = 0;
    stopper.StartRoutine(stopper.Run(&released, &steps));
    world.Frames(3);
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(released);
    EXPECT_EQ(world.engine.routines().runningCount(), 0u);
}

TEST(Routine, AnAwaitedRoutineRunsInsideItsCaller) {
    Log log;
    TestWorld world;
    auto& runner = world.Create("runner").AddComponent<Runner>(log);
    bool innerReleased = false;
    runner.StartRoutine(Outer(log, &innerReleased));
    EXPECT_EQ(log, (Log{"outer begins", "inner begins"}));
    // The inner wait of 0.5 s takes 30 frames. In the frame it ends, the outer routine goes on
    // immediately, so both lines appear without a frame between them.
    world.Frames(30);
    EXPECT_EQ(log, (Log{"outer begins", "inner begins", "inner ends", "outer resumes"}));
    EXPECT_TRUE(innerReleased);
    world.Frames(1);
    EXPECT_EQ(log.back(), "outer ends");
    EXPECT_EQ(world.engine.routines().runningCount(), 0u);
}

TEST(Routine, StoppingTheCallerEndsTheAwaitedRoutineToo) {
    Log log;
    TestWorld world;
    auto& runner = world.Create("runner").AddComponent<Runner>(log);
    bool innerReleased = false;
    runner.StartRoutine(Outer(log, &innerReleased));
    world.Frames(5);
    runner.StopAllRoutines();
    EXPECT_TRUE(innerReleased);
    // A whole second is longer than the inner wait, so an inner routine that had survived would
    // have logged its end by now.
    world.Frames(60);
    EXPECT_EQ(log, (Log{"outer begins", "inner begins"}));
}

TEST(Routine, DestroyingTheComponentEndsItsRoutines) {
    Log log;
    TestWorld world;
    auto& runner = world.Create("runner").AddComponent<Runner>(log);
    bool released = false;
    int resumes = 0;
    runner.StartRoutine(HoldGuard(&released, &resumes));
    Destroy(runner);
    // The checks come after a full frame, so they do not require the component to be gone the
    // moment Destroy returns.
    world.Frames(1);
    EXPECT_TRUE(released);
    EXPECT_EQ(world.engine.routines().runningCount(), 0u);
}

namespace {
/// Frees its own object from inside its routine, as the engine does when a scene goes, and only
/// touches the routine's own locals afterwards.
Routine FreeOwnObject(GameObject* object, bool* released, int* after) {
    Guard guard{released};
    co_await NextFrame{};
    object->scene().DestroyNow(*object);
    ++*after;
    co_await NextFrame{};
    ++*after;
}
} // namespace

TEST(Routine, AnOwnerFreedWhileItsRoutineRunsIsNeverTouchedAgain) {
    Log log;
    TestWorld world;
    GameObject& object = world.Create("doomed");
    auto& runner = object.AddComponent<Runner>(log);
    bool released = false;
    int after = 0;
    runner.StartRoutine(FreeOwnObject(&object, &released, &after));
    world.Frames(3);
    // The first increment comes right after the owner was freed. The second lies behind another
    // wait, and the scheduler must end the routine there without consulting the component that no
    // longer exists.
    EXPECT_EQ(after, 1) << "the body runs on to its next wait, then ends there";
    EXPECT_TRUE(released);
    EXPECT_EQ(world.engine.routines().runningCount(), 0u);
}
