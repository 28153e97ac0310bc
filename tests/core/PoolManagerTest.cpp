/*
 * Checks how the pool manager builds its copies, hands them out in a ring, places and wakes them,
 * and switches them off on a quit. Templates from MakeTemplate carry counting components, so a
 * test can see when a copy woke and what state it was in when its reuse hook ran. PoolWorld opens
 * up the manager's holders and copy lists, which lets tests compare a handed-out pointer with its
 * slot. Templates with "shower" in their name follow their own path: children are switched on and
 * no reuse call is made.
 */
#include "core/PoolManager.h"
#include "core/IPoolObject.h"
#include "core/UIEvents.h"
#include "platform/scene/ObjectTemplate.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using QuorvexAstronaut::NS_Core::IPoolObject;
using QuorvexAstronaut::NS_Core::ObjectInstance;
using QuorvexAstronaut::NS_Core::NS_Singleton::PoolManager;
using QuorvexAstronaut::NS_Events::UIEvents;

namespace {

/// What a reuse hook saw when it was called.
struct ReuseSeen {
    bool rootActive = false;
    bool hookActive = false;
    Platform::Vector3 position;
    float rotation = 0;
};

/// A reuse hook that counts its wake-ups and records the state of its copy at each reuse call.
class ReuseProbe : public Platform::Component, public IPoolObject {
public:
    void Awake() override { ++awakes; }
    // Climbs to the root of the copy, which is the object just below the holder. From child "a"
    // the path is "a", then "Meteor", and it stops there because the next parent is "Meteor pool".
    // The manager's naming of holders is therefore part of what this relies on; without that
    // suffix the climb would end at the topmost object.
    void OnObjectReuse() override {
        Platform::Transform* root = &transform();
        while (root->parent() != nullptr && !root->parent()->gameObject().name().ends_with(" pool")) {
            root = root->parent();
        }
        // The root is read by its own switch and the hook's object through the hierarchy, so a
        // hook on a child shows that the child and everything above it are on.
        seen.push_back({root->gameObject().activeSelf(), gameObject().activeInHierarchy(),
                        transform().position(), transform().rotation()});
    }
    int awakes = 0;
    std::vector<ReuseSeen> seen;
};

/// Counts wake-ups of a copy that has no reuse hook.
class WakeCounter : public Platform::Component {
public:
    void Awake() override { ++awakes; }
    int awakes = 0;
};

/// Where the reuse hook of a template sits.
enum class HookAt { none, root, firstChild, secondChild };

/// A template with two children ("a", "b"); `childrenOff` builds them switched off, and "a" has a
/// switched-off grandchild either way.
Platform::ObjectTemplate MakeTemplate(std::string name, HookAt hook, bool childrenOff = false) {
    // The builder takes its settings by value, so it does not depend on this call's arguments when
    // a copy is built later.
    return Platform::ObjectTemplate(std::move(name), [hook, childrenOff](Platform::GameObject& root) {
        Platform::Scene& scene = root.scene();
        Platform::GameObject& a = scene.CreateObject("a", &root.transform());
        Platform::GameObject& b = scene.CreateObject("b", &root.transform());
        // Stays off in both variants, so a test can tell switching on direct children from
        // switching on the whole tree.
        scene.CreateObject("grandchild", &a.transform()).SetActive(false);
        root.AddComponent<WakeCounter>();
        if (hook == HookAt::root) {
            root.AddComponent<ReuseProbe>();
        } else if (hook == HookAt::firstChild) {
            a.AddComponent<ReuseProbe>();
        } else if (hook == HookAt::secondChild) {
            b.AddComponent<ReuseProbe>();
        }
        // Comes after the components are added, so a hook on "a" or "b" sits on an object that is
        // itself switched off.
        if (childrenOff) {
            a.SetActive(false);
            b.SetActive(false);
        }
    });
}

// Children count in the order MakeTemplate creates them: 0 is "a", 1 is "b". The index is passed
// on as it is and must be below the child count.
Platform::GameObject& Child(Platform::GameObject& object, int index) {
    return object.transform().GetChild(index)->gameObject();
}

// Looks at the root and at all its direct children, further than the manager does. That way a hook
// on the second child is found and can be shown to have had no call. Null means the template was
// built without a hook.
ReuseProbe* ProbeOf(const ObjectInstance& instance) {
    Platform::GameObject& root = *instance.gob;
    if (auto* probe = root.GetComponent<ReuseProbe>()) {
        return probe;
    }
    for (int i = 0; i < root.transform().childCount(); ++i) {
        if (auto* probe = Child(root, i).GetComponent<ReuseProbe>()) {
            return probe;
        }
    }
    return nullptr;
}

// Takes world values. Rotations are compared as plain numbers, so 0 and 360 would count as
// different.
void ExpectPlaced(const Platform::Transform& t, Platform::Vector3 position, float rotation) {
    EXPECT_NEAR(t.position().x, position.x, 1e-4f);
    EXPECT_NEAR(t.position().y, position.y, 1e-4f);
    EXPECT_NEAR(t.position().z, position.z, 1e-4f);
    EXPECT_NEAR(t.rotation(), rotation, 1e-3f);
}

/// A scene with the pool manager on an object away from the origin, so world placement matters.
struct PoolWorld : TestSupport::TestWorld {
    Platform::GameObject& managerObject = Create("pools");
    PoolManager& pools = managerObject.AddComponent<PoolManager>();

    PoolWorld() {
        // With the manager off the origin, a place mistaken for a local one would come out shifted
        // by (7, -3, 0) and fail ExpectPlaced.
        managerObject.transform().SetPosition({7, -3, 0});
        Frames(1);
    }
    // Each pool adds one child to the manager, so the size of this list is the number of pools
    // made.
    std::vector<Platform::GameObject*> Holders() const {
        std::vector<Platform::GameObject*> holders;
        for (int i = 0; i < pools.transform().childCount(); ++i) {
            holders.push_back(&pools.transform().GetChild(i)->gameObject());
        }
        return holders;
    }
    // Returns the manager's own list, not a duplicate, so addresses of its elements can be
    // compared with what ReuseObject returns. Ask only for a template that already has a pool.
    std::vector<ObjectInstance>& Copies(const Platform::ObjectTemplate& t) {
        return pools.poolDictionary.at(t.id()).copies;
    }
};

} // namespace

TEST(PoolManager, RegistersAsTheSceneController) {
    PoolWorld world;
    EXPECT_EQ(PoolManager::controller, &world.pools);
}

TEST(PoolManager, CreatePoolMakesSwitchedOffCopiesUnderANamedHolderWithoutWakingThem) {
    PoolWorld world;
    const Platform::ObjectTemplate meteor = MakeTemplate("Meteor", HookAt::root);
    world.pools.CreatePool(meteor, 3);
    // Gives the copies frames in which they could wake, so the zero counts below mean they stayed
    // asleep.
    world.Frames(3);

    const auto holders = world.Holders();
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0]->name(), "Meteor pool");
    EXPECT_TRUE(holders[0]->activeInHierarchy());
    ASSERT_EQ(holders[0]->transform().childCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Platform::GameObject& copy = Child(*holders[0], i);
        EXPECT_EQ(copy.name(), "Meteor");
        EXPECT_FALSE(copy.activeSelf());
        EXPECT_EQ(copy.GetComponent<WakeCounter>()->awakes, 0);
        EXPECT_EQ(copy.GetComponent<ReuseProbe>()->awakes, 0);
        // The list and the holder's children share one order, so slot i is child i.
        EXPECT_EQ(world.Copies(meteor)[static_cast<std::size_t>(i)].gob, &copy);
    }

    // The first use wakes the copy handed out, and only that one.
    ObjectInstance* first = world.pools.ReuseObject(meteor, {1, 2, 0});
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gob->GetComponent<WakeCounter>()->awakes, 1);
    EXPECT_EQ(Child(*holders[0], 1).GetComponent<WakeCounter>()->awakes, 0);
}

// The second call neither adds a holder nor grows the first pool to 5. With two copies, the three
// uses hand out slots 0, 1 and 0 again.
TEST(PoolManager, ATemplateListedTwiceKeepsItsFirstPool) {
    PoolWorld world;
    const Platform::ObjectTemplate ufo = MakeTemplate("Ufo", HookAt::root);
    world.pools.CreatePool(ufo, 2);
    world.pools.CreatePool(ufo, 5);

    ASSERT_EQ(world.Holders().size(), 1u);
    EXPECT_EQ(world.Holders()[0]->transform().childCount(), 2);
    ObjectInstance* first = world.pools.ReuseObject(ufo, {});
    world.pools.ReuseObject(ufo, {});
    EXPECT_EQ(world.pools.ReuseObject(ufo, {}), first) << "the ring still turns after two copies";
}

TEST(PoolManager, NothingIsHandedOutWithoutAPool) {
    PoolWorld world;
    const Platform::ObjectTemplate pooled = MakeTemplate("Rock", HookAt::root);
    const Platform::ObjectTemplate unpooled = MakeTemplate("Comet", HookAt::root);
    // A default-built template has nothing to copy. Both calls accept it: CreatePool makes no pool
    // and ReuseObject returns null, the same answer as for a template that was not pooled.
    const Platform::ObjectTemplate empty;
    world.pools.CreatePool(pooled, 1);
    world.pools.CreatePool(empty, 4);

    EXPECT_EQ(world.Holders().size(), 1u) << "an empty template gets no holder";
    EXPECT_EQ(world.pools.ReuseObject(unpooled, {1, 1, 0}), nullptr);
    EXPECT_EQ(world.pools.ReuseObject(empty, {1, 1, 0}), nullptr);
    EXPECT_NE(world.pools.ReuseObject(pooled, {1, 1, 0}), nullptr);
}

TEST(PoolManager, TheRingHandsOutTheOldestCopyEvenWhileItIsStillInPlay) {
    PoolWorld world;
    const Platform::ObjectTemplate meteor = MakeTemplate("Meteor", HookAt::root);
    world.pools.CreatePool(meteor, 3);
    std::vector<ObjectInstance>& copies = world.Copies(meteor);

    const Platform::Vector3 places[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 5, 0}};
    // Three copies and four uses: the fourth wraps round to slot 0.
    const std::size_t expected[] = {0, 1, 2, 0};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ObjectInstance* handed = world.pools.ReuseObject(meteor, places[i], 10.0f * static_cast<float>(i));
        ASSERT_NE(handed, nullptr);
        EXPECT_EQ(handed, &copies[expected[i]]);
        world.Frames(1);
    }

    // Copy 1 was never switched off and is moved all the same.
    ObjectInstance& first = copies[0];
    EXPECT_TRUE(first.gob->activeSelf());
    // Place and rotation come from the fourth use, where i is 3: (4, 5, 0) and 10 * 3 = 30
    // degrees.
    ExpectPlaced(*first.transform, {4, 5, 0}, 30);
    ReuseProbe* probe = ProbeOf(first);
    // Two reuse calls but one wake-up: a hook must reset its copy in OnObjectReuse, as Awake does
    // not run again for a recycled copy.
    ASSERT_EQ(probe->seen.size(), 2u);
    EXPECT_EQ(probe->awakes, 1);
    ExpectPlaced(copies[1].gob->transform(), {2, 0, 0}, 10);
    ExpectPlaced(copies[2].gob->transform(), {3, 0, 0}, 20);
}

TEST(PoolManager, TheReuseHookSeesItsCopyOnAndAtItsNewPlace) {
    struct Case {
        HookAt hook;
        int expectedCalls;
    };
    const Case cases[] = {
        {HookAt::root, 1},
        {HookAt::firstChild, 1},
        {HookAt::secondChild, 0}, // only the copy and its first child are searched
        {HookAt::none, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hook));
        PoolWorld world;
        const Platform::ObjectTemplate t = MakeTemplate("Satellite", c.hook);
        world.pools.CreatePool(t, 2);

        ObjectInstance* handed = world.pools.ReuseObject(t, {-4, 6, 0}, 45);
        ASSERT_NE(handed, nullptr);
        // The flag records whether the manager found a hook within its search, not whether one
        // exists: for the second child it is false although ProbeOf finds the probe.
        EXPECT_EQ(handed->hasPoolObjectComponenet, c.expectedCalls > 0);
        EXPECT_TRUE(handed->gob->activeSelf());
        ExpectPlaced(*handed->transform, {-4, 6, 0}, 45);
        ReuseProbe* probe = ProbeOf(*handed);
        if (c.hook == HookAt::none) {
            EXPECT_EQ(probe, nullptr);
            // Without a probe there is nothing to read further; the placement and the switched-on
            // state have been checked above.
            continue;
        }
        ASSERT_NE(probe, nullptr);
        ASSERT_EQ(static_cast<int>(probe->seen.size()), c.expectedCalls);
        if (c.expectedCalls > 0) {
            // The snapshot was taken inside the hook, so it proves the order: the copy is switched
            // on and placed before the call, and a hook may read its new position.
            const ReuseSeen& seen = probe->seen[0];
            EXPECT_TRUE(seen.rootActive);
            EXPECT_TRUE(seen.hookActive);
            EXPECT_NEAR(seen.position.x, -4, 1e-4f);
            EXPECT_NEAR(seen.position.y, 6, 1e-4f);
            EXPECT_NEAR(seen.rotation, 45, 1e-3f);
        }
    }
}

// The word is recognised in upper, lower and mixed case and at the start or end of the name. Such
// a copy wakes once and is placed like the others, yet its hook gets no call even when it sits
// where the manager searches.
TEST(PoolManager, AShowerComesOnWithItsChildrenAndGetsNoReuseCall) {
    struct Case {
        const char* name;
        HookAt hook;
    };
    const Case cases[] = {
        {"MeteorSHOWER", HookAt::root},
        {"meteor shower", HookAt::root},
        {"ShowerOfRocks", HookAt::firstChild},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoolWorld world;
        const Platform::ObjectTemplate shower = MakeTemplate(c.name, c.hook, /*childrenOff=*/true);
        world.pools.CreatePool(shower, 2);

        ObjectInstance* handed = world.pools.ReuseObject(shower, {3, 8, 0}, 90);
        ASSERT_NE(handed, nullptr);
        Platform::GameObject& copy = *handed->gob;
        EXPECT_TRUE(copy.activeInHierarchy());
        ExpectPlaced(copy.transform(), {3, 8, 0}, 90);
        Platform::GameObject& a = Child(copy, 0);
        EXPECT_TRUE(a.activeInHierarchy());
        EXPECT_TRUE(Child(copy, 1).activeInHierarchy());
        EXPECT_FALSE(Child(a, 0).activeSelf()) << "only direct children are switched on";
        ReuseProbe* probe = ProbeOf(*handed);
        ASSERT_NE(probe, nullptr);
        EXPECT_TRUE(probe->seen.empty());
        EXPECT_EQ(probe->awakes, 1);
    }
}

// A returned instance does not mean an active one. Without a hook a shower is moved to its place
// but neither it nor its children are switched on, so a caller that needs it visible cannot go by
// the pointer alone.
TEST(PoolManager, AShowerWithoutAReuseHookIsPlacedButStaysOff) {
    PoolWorld world;
    const Platform::ObjectTemplate shower = MakeTemplate("StarShower", HookAt::none, /*childrenOff=*/true);
    world.pools.CreatePool(shower, 1);

    ObjectInstance* handed = world.pools.ReuseObject(shower, {2, -2, 0}, 15);
    ASSERT_NE(handed, nullptr);
    EXPECT_FALSE(handed->gob->activeSelf());
    EXPECT_FALSE(Child(*handed->gob, 0).activeSelf());
    ExpectPlaced(*handed->transform, {2, -2, 0}, 15);
}

TEST(PoolManager, QuittingSwitchesEveryCopyOff) {
    PoolWorld world;
    const Platform::ObjectTemplate meteor = MakeTemplate("Meteor", HookAt::root);
    const Platform::ObjectTemplate shower = MakeTemplate("MeteorShower", HookAt::root, /*childrenOff=*/true);
    world.pools.CreatePool(meteor, 3);
    world.pools.CreatePool(shower, 2);
    // Four rounds go past both pool sizes, 3 and 2, so each copy has been handed out at least once
    // and both rings have wrapped before the quit.
    for (int i = 0; i < 4; ++i) {
        world.pools.ReuseObject(meteor, {static_cast<float>(i), 0, 0});
        world.pools.ReuseObject(shower, {static_cast<float>(i), 1, 0});
    }
    world.Frames(1);

    UIEvents::RaiseOnClickQuitGame();
    for (const auto* t : {&meteor, &shower}) {
        for (const ObjectInstance& copy : world.Copies(*t)) {
            EXPECT_FALSE(copy.gob->activeInHierarchy()) << copy.gob->name();
        }
    }

    // Copies come back into play after a quit.
    ObjectInstance* again = world.pools.ReuseObject(meteor, {9, 9, 0});
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->gob->activeInHierarchy());
}

// Switching the component off must detach it from the quit event and switching it on must attach
// it again. The copy handed out stays on through the first quit and goes off at the second.
TEST(PoolManager, ListensForQuitOnlyWhileEnabled) {
    {
        PoolWorld world;
        const Platform::ObjectTemplate meteor = MakeTemplate("Meteor", HookAt::root);
        world.pools.CreatePool(meteor, 1);
        ObjectInstance* handed = world.pools.ReuseObject(meteor, {});
        world.pools.SetEnabled(false);
        UIEvents::RaiseOnClickQuitGame();
        EXPECT_TRUE(handed->gob->activeSelf());
        world.pools.SetEnabled(true);
        UIEvents::RaiseOnClickQuitGame();
        EXPECT_FALSE(handed->gob->activeSelf());
    }
    // The manager is gone with its scene; a later quit must not reach it.
    UIEvents::RaiseOnClickQuitGame();
}
