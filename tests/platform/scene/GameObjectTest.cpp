/*
 * Checks the order in which components wake, start, are switched and are destroyed, through
 * HookLog components that append to a log the test compares as a whole. Activating, enabling and
 * adding components show in the log at once, while Start, the per-frame hooks and destruction need
 * world.Frames to run. Tests often clear the log between stages so that a comparison covers only
 * the latest one. Loggers keep a reference to the log, so it is declared ahead of the world.
 */
#include "HookLog.h"
#include "support/TestWorld.h"

#include "platform/scene/ObjectTemplate.h"
#include "platform/time/Time.h"

#include <gtest/gtest.h>

using Platform::GameObject;
using TestSupport::HookLog;
using TestSupport::TestWorld;
using Log = std::vector<std::string>;

namespace {

/// parent (inactive) holding components a and b, with a child holding c and a grandchild holding d.
struct Tree {
    Log log; // outlives the world, whose teardown still logs
    TestWorld world;
    // Members are initialized in the order they are declared, so the world has to come before
    // these references and a parent before the child created under it.
    GameObject& parent = world.Create("parent");
    GameObject& child = world.Create("child", &parent);
    GameObject& grandchild = world.Create("grandchild", &child);

    Tree() {
        // Has to come before the components are added: on an active object AddComponent wakes a
        // component at once, and the log would not start empty.
        parent.SetActive(false);
        parent.AddComponent<HookLog>(log, "a");
        parent.AddComponent<HookLog>(log, "b");
        child.AddComponent<HookLog>(log, "c");
        grandchild.AddComponent<HookLog>(log, "d");
    }
};

} // namespace

TEST(GameObject, ActivatingWakesParentBeforeChildrenAndComponentsInOrder) {
    Tree tree;
    EXPECT_TRUE(tree.log.empty()) << "nothing wakes under an inactive parent";

    tree.parent.SetActive(true);
    // Awake and OnEnable come as a pair for one component before the next one wakes, so b is not
    // yet awake when a is enabled.
    EXPECT_EQ(tree.log, (Log{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable",
                             "d.Awake", "d.OnEnable"}));

    tree.log.clear();
    tree.world.Frames(1);
    EXPECT_EQ(tree.log, (Log{"a.Start", "b.Start", "c.Start", "d.Start"}));
}

TEST(GameObject, DeactivatingDisablesTheSubtreeAndReactivatingDoesNotWakeAgain) {
    Tree tree;
    tree.parent.SetActive(true);
    tree.world.Frames(1);
    tree.log.clear();

    // Only the subtree is affected: a and b on the parent log nothing. The grandchild keeps its
    // own switch on, so activeSelf stays true while activeInHierarchy turns false with its
    // ancestor.
    tree.child.SetActive(false);
    EXPECT_EQ(tree.log, (Log{"c.OnDisable", "d.OnDisable"}));
    EXPECT_FALSE(tree.grandchild.activeInHierarchy());
    EXPECT_TRUE(tree.grandchild.activeSelf());

    tree.log.clear();
    tree.child.SetActive(true);
    tree.world.Frames(1);
    EXPECT_EQ(tree.log, (Log{"c.OnEnable", "d.OnEnable"})) << "no second Awake or Start";
}

TEST(GameObject, AnInactiveChildStaysAsleepWhenItsParentWakes) {
    Tree tree;
    // Parent and child are now both off, so switching the parent on wakes a and b and stops at the
    // child; c and d do not even get Awake.
    tree.child.SetActive(false);
    tree.parent.SetActive(true);
    EXPECT_EQ(tree.log, (Log{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    EXPECT_FALSE(tree.child.activeInHierarchy());
}

TEST(GameObject, ReparentingUnderAnInactiveObjectDisables) {
    Tree tree;
    tree.parent.SetActive(true);
    GameObject& shelf = tree.world.Create("shelf");
    shelf.SetActive(false);
    tree.log.clear();

    // The move alone acts like a switch: d is disabled on arriving under the inactive shelf and
    // enabled again on becoming a root, with no frame run in between.
    tree.grandchild.transform().SetParent(&shelf.transform());
    EXPECT_EQ(tree.log, (Log{"d.OnDisable"}));
    tree.grandchild.transform().SetParent(nullptr);
    EXPECT_EQ(tree.log, (Log{"d.OnDisable", "d.OnEnable"}));
}

TEST(Component, DisabledComponentWakesButGetsNoFrameHooksUntilEnabled) {
    Log log; // outlives the world, whose teardown still logs
    TestWorld world;
    GameObject& object = world.Create("object");
    object.SetActive(false);
    auto& hooks = object.AddComponent<HookLog>(log, "x");
    hooks.recordFrames = true;
    // Disabled before the object is ever active, so waking finds it disabled: Awake depends on the
    // object, OnEnable and Start also on the component.
    hooks.SetEnabled(false);
    Platform::Time::SetFixedDeltaTime(1.0f / 60.0f);

    object.SetActive(true);
    world.Frames(2);
    EXPECT_EQ(log, (Log{"x.Awake"}));

    hooks.SetEnabled(true);
    world.Frames(1);
    // Start comes only now, after the first OnEnable and ahead of the first FixedUpdate, although
    // Awake was two frames earlier.
    EXPECT_EQ(log, (Log{"x.Awake", "x.OnEnable", "x.Start", "x.FixedUpdate", "x.Update", "x.LateUpdate"}));

    log.clear();
    hooks.SetEnabled(false);
    world.Frames(1);
    EXPECT_EQ(log, (Log{"x.OnDisable"}));
}

TEST(Component, AddedToAnActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    Log log; // outlives the world, whose teardown still logs
    TestWorld world;
    Platform::Time::SetFixedDeltaTime(1.0f / 60.0f); // one fixed step per frame
    GameObject& object = world.Create("object");
    auto& hooks = object.AddComponent<HookLog>(log, "x");
    EXPECT_EQ(log, (Log{"x.Awake", "x.OnEnable"}));
    hooks.recordFrames = true;
    world.Frames(2);
    EXPECT_EQ(log, (Log{"x.Awake", "x.OnEnable", "x.Start", "x.FixedUpdate", "x.Update", "x.LateUpdate",
                        "x.FixedUpdate", "x.Update", "x.LateUpdate"}));
}

namespace {
/// Adds a component to another object during its own Update.
class Spawner : public Platform::Component {
public:
    Spawner(Log& output, GameObject& into) : log(output), target(into) {}
    void Update() override {
        // Spawns once, in the first frame; without this flag the second frame would add another
        // logger.
        if (!done) {
            done = true;
            // AddComponent logs Awake and OnEnable before it returns, so "spawned" lands behind
            // them. The flag is set on the returned reference before a frame hook can reach the
            // new component.
            target.AddComponent<HookLog>(log, "late").recordFrames = true;
            log.push_back("spawned");
        }
    }
    Log& log;
    GameObject& target;
    bool done = false;
};
} // namespace

TEST(Component, ComponentAddedDuringUpdateStartsInTheNextFrame) {
    Log log; // outlives the world, whose teardown still logs
    TestWorld world;
    GameObject& target = world.Create("target");
    world.Create("spawner").AddComponent<Spawner>(log, target);
    world.Frames(1);
    // It woke during Update but gets no hook of that frame after Update (it has not started).
    EXPECT_EQ(log, (Log{"late.Awake", "late.OnEnable", "spawned"}));
    log.clear();
    world.Frames(1);
    EXPECT_EQ(log, (Log{"late.Start", "late.FixedUpdate", "late.Update", "late.LateUpdate"}));
}

TEST(GameObject, DestroyWaitsForTheEndOfTheFrame) {
    Log log; // outlives the world, whose teardown still logs
    TestWorld world;
    GameObject& parent = world.Create("parent");
    parent.AddComponent<HookLog>(log, "p");
    world.Create("child", &parent).AddComponent<HookLog>(log, "c");
    world.Frames(1);
    log.clear();

    // The request alone logs nothing; the hooks run in the next frame, at its end.
    Platform::Destroy(parent);
    EXPECT_TRUE(parent.activeInHierarchy()) << "still there until the frame ends";
    EXPECT_EQ(world.scene.Find("parent"), nullptr) << "but no longer found";
    world.Frames(1);
    // OnDisable passes through the whole subtree before the first OnDestroy, with the parent ahead
    // of the child both times.
    EXPECT_EQ(log, (Log{"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}));
    EXPECT_EQ(world.scene.objectCount(), 0);
}

TEST(GameObject, DestroyingAComponentKeepsTheObject) {
    Log log; // outlives the world, whose teardown still logs
    TestWorld world;
    GameObject& object = world.Create("object");
    auto& hooks = object.AddComponent<HookLog>(log, "x");
    Platform::Destroy(hooks);
    // A second request while the first is pending changes nothing: the log has one OnDisable and
    // one OnDestroy. The component still gets its Start in the frame that ends with its removal.
    Platform::Destroy(hooks);
    world.Frames(1);
    EXPECT_EQ(log, (Log{"x.Awake", "x.OnEnable", "x.Start", "x.OnDisable", "x.OnDestroy"}));
    EXPECT_EQ(object.GetComponent<HookLog>(), nullptr);
    EXPECT_EQ(object.componentCount(), 0);
}

TEST(GameObject, ObjectsThatNeverWokeGetNoOnDestroy) {
    Log log; // outlives the world, whose teardown still logs
    TestWorld world;
    GameObject& object = world.Create("object");
    object.SetActive(false);
    // Added under an inactive object, so it never gets Awake, and its destruction then calls
    // neither OnDisable nor OnDestroy.
    object.AddComponent<HookLog>(log, "x");
    Platform::Destroy(object);
    world.Frames(1);
    EXPECT_TRUE(log.empty());
}

TEST(ObjectTemplate, InstantiateBuildsAFreshTreeThatWakesOnceBuilt) {
    Log log; // outlives the world, whose teardown still logs
    TestWorld world;
    // The builder is run again for each instance and fills the root it is handed. It holds the log
    // by reference, so the log must outlive the template's use.
    Platform::ObjectTemplate meteor("meteor shower", [&log](GameObject& root) {
        root.AddComponent<HookLog>(log, "root");
        GameObject& part = root.scene().CreateObject("part", &root.transform());
        part.AddComponent<HookLog>(log, "part");
        log.push_back("built");
    });
    GameObject& first = world.scene.Instantiate(meteor, {3, 4, 0}, 90);
    // "built" comes first although adding to an active object normally wakes at once: the tree is
    // kept asleep until the builder has returned, so part exists when root wakes.
    EXPECT_EQ(log, (Log{"built", "root.Awake", "root.OnEnable", "part.Awake", "part.OnEnable"}));
    EXPECT_EQ(first.name(), "meteor shower");
    EXPECT_EQ(first.transform().position(), (Platform::Vector3{3, 4, 0}));
    EXPECT_FLOAT_EQ(first.transform().rotation(), 90);

    GameObject& second = world.scene.Instantiate(meteor);
    EXPECT_NE(&first, &second);
    EXPECT_NE(first.transform().GetChild(0), second.transform().GetChild(0)) << "a fresh tree each time";
    // Two instances of a root and a part make four objects.
    EXPECT_EQ(world.scene.objectCount(), 4);
}

TEST(ObjectTemplate, TemplateWithAnInactiveRootStaysAsleepUntilSwitchedOn) {
    Log log; // outlives the world, whose teardown still logs
    TestWorld world;
    Platform::ObjectTemplate sleeper("sleeper", [&log](GameObject& root) {
        root.AddComponent<HookLog>(log, "s");
        // A root switched off by its builder stays off after instantiation, so s sleeps until the
        // caller activates the copy.
        root.SetActive(false);
    });
    GameObject& copy = Platform::Instantiate(sleeper);
    EXPECT_TRUE(log.empty());
    copy.SetActive(true);
    EXPECT_EQ(log, (Log{"s.Awake", "s.OnEnable"}));
    // A null builder is enough here, since only the ids are compared and nothing is instantiated
    // from it.
    EXPECT_NE(sleeper.id(), Platform::ObjectTemplate("other", nullptr).id());
}

TEST(Engine, FocusReachesOnlyEnabledActiveComponents) {
    Log log; // outlives the world, whose teardown still logs
    TestWorld world;
    // The three loggers are an enabled one, a disabled one on an active object and an enabled one
    // on an inactive object; the first alone hears the focus change.
    world.Create("on").AddComponent<HookLog>(log, "on");
    world.Create("off").AddComponent<HookLog>(log, "off").SetEnabled(false);
    GameObject& hidden = world.Create("hidden");
    hidden.AddComponent<HookLog>(log, "hidden");
    hidden.SetActive(false);
    log.clear();
    world.engine.SetApplicationFocus(false);
    EXPECT_EQ(log, (Log{"on.Blur"}));
}
