/*
 * Drives the spawner in a small simulated scene and checks what it draws, where it places it and
 * when a run starts and stops. The draw tests fix batch sizes and chances, call a draw method and
 * compare the returned templates by name; off-screen meteors are released by the draw itself, so
 * those tests watch the pools instead. The placement tests put named colliders in the way and
 * check the spot the search settles on. The run tests raise the start and quit events and let
 * frames pass, which takes draws, pauses, pools and level changes through together. Random seeds
 * are fixed where a test depends on rolled results, so a failure can be repeated.
 */
#include "spawning/Spawner.h"

#include "core/GameController.h"
#include "core/ItemAssets.h"
#include "core/PoolManager.h"
#include "core/PoolObject.h"
#include "core/TrapAssets.h"
#include "core/UIEvents.h"
#include "meta/StarHuntController.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/ObjectTemplate.h"
#include "spawning/SpawnLevelController.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

using Platform::ObjectTemplate;
using Platform::Vector2;
using Platform::Vector3;
using QuorvexAstronaut::Spawner;
using QuorvexAstronaut::SpawnLevelController;
using QuorvexAstronaut::NS_Core::ItemAssets;
using QuorvexAstronaut::NS_Core::ItemCounter;
using QuorvexAstronaut::NS_Core::SpawningDelays;
using QuorvexAstronaut::NS_Core::SpawningProbability;
using QuorvexAstronaut::NS_Core::TrapAssets;
using QuorvexAstronaut::NS_Core::TrapCounter;
using QuorvexAstronaut::NS_Core::NS_Singleton::GameController;
using QuorvexAstronaut::NS_Core::NS_Singleton::PoolManager;
using QuorvexAstronaut::NS_Core::NS_Singleton::StarHuntController;
using QuorvexAstronaut::NS_Events::UIEvents;
using QuorvexAstronaut::NS_Traps::SpawningTrapInfo;
using QuorvexAstronaut::NS_Traps::TrapType;

namespace {

// The spawner's mask holds the trap layer alone, so colliders on the item layer or the other layer
// do not stop a placement.
constexpr int kTrapLayer = 9;
constexpr int kItemLayer = 10;
constexpr int kOtherLayer = 11;
constexpr float kScreenWidth = 19.2f;
constexpr float kScreenHeight = 5.4f;
// Added to the camera's x and the screen width to get the spawning centre: with the camera at 0 it
// is 0 + 19.2 + 5 = 24.2.
constexpr float kXSpawningCenter = 5;
/// Off-screen slot i sits at (kMeteorSlotX, i), so a copy's height names its slot.
constexpr float kMeteorSlotX = 40;
/// Static slot i sits at (kStaticSlotX + 6 i, kStaticSlotY) until a run places them.
constexpr float kStaticSlotX = 50;
constexpr float kStaticSlotY = -5;
// Gives the spiral meteor template a position of its own. A released copy keeps this y and has its
// x added to the camera's, so a camera at 100 gives (125, 2).
constexpr Vector3 kSpiralAuthored{25, 2, 0};

// The layer is captured by value, so the builder does not depend on this function's parameter
// after it returns. The name matters as much as the collider, since the free-spot search treats
// obstacles differently by name.
ObjectTemplate Pooled(std::string name, int layer) {
    return ObjectTemplate(std::move(name), [layer](Platform::GameObject& root) {
        root.SetLayer(layer);
        root.AddComponent<Platform::BoxCollider2D>();
        root.AddComponent<QuorvexAstronaut::NS_Core::PoolObject>();
    });
}

// Absent means that no hunt controller exists at all, while finished means one that exists but is
// done. The item draw has to treat both as no hunt.
enum class Hunt { absent, finished, running };

// Values that have to be in place before the spawner is switched on, which happens inside the
// SpawnerWorld constructor. Setting them later in a test would miss that moment.
struct WorldSetup {
    int meteorSlots = 6;
    int staticSlots = 3;
    Hunt hunt = Hunt::absent;
    TrapCounter trapCounter{};
    ItemCounter itemCounter{};
    SpawningDelays delays{};
};

/// A run scene around the spawner: camera at x 0, a visible area 19.2 wide and 2 x 5.4 high, the
/// pools with small trap and item templates, the level controller and the spawner's slots.
struct SpawnerWorld : TestSupport::TestWorld {
    Platform::Camera& camera = Create("camera").AddComponent<Platform::Camera>();
    GameController& game = Create("game").AddComponent<GameController>();
    PoolManager& pools = Create("pools").AddComponent<PoolManager>();
    TrapAssets& traps = Create("traps").AddComponent<TrapAssets>();
    ItemAssets& items = Create("items").AddComponent<ItemAssets>();
    SpawnLevelController& levels = Create("levels").AddComponent<SpawnLevelController>();
    // Stays null when the setup asks for no hunt.
    StarHuntController* hunt = nullptr;
    Platform::GameObject& borderUp = Create("border up");
    Platform::GameObject& borderDown = Create("border down");
    Platform::GameObject& staticSlotParent = Create("static slots");
    // Filled in by the constructor, because its object must be switched off before the component
    // is added. The references above can be made at once by their initialisers.
    Spawner* spawner = nullptr;

    explicit SpawnerWorld(const WorldSetup& setup = {}) {
        camera.transform().SetPosition({0, 0, -10});
        game.screenWidth = kScreenWidth;
        game.screenHeight = kScreenHeight;

        traps.ufoTrap = Pooled("ufoTrap", kTrapLayer);
        traps.gravityTrap = Pooled("gravityTrap", kTrapLayer);
        traps.blackHole = Pooled("blackHole", kTrapLayer);
        traps.rotatingCannonTrap = Pooled("rotatingCanonTrap", kTrapLayer);
        traps.explosiveMeteor = Pooled("explosiveMeteor", kTrapLayer);
        traps.spiralMeteor = Pooled("spiralMeteor", kTrapLayer);
        traps.spiralMeteor.SetPosition(kSpiralAuthored);
        traps.meteorShower = Pooled("meteorShower", kTrapLayer);
        // Two templates in each list, so a static draw has a real choice within the ground kind
        // and within the floating kind.
        traps.staticTraps = {Pooled("staticRock", kTrapLayer), Pooled("staticRockTall", kTrapLayer)};
        traps.staticTrapsInAir = {Pooled("staticFloatingRock", kTrapLayer),
                                  Pooled("staticRotateRock", kTrapLayer)};
        items.laserItem = Pooled("laserItem", kItemLayer);
        items.shieldItem = Pooled("shieldItem", kItemLayer);
        items.rocketItem = Pooled("rocketItem", kItemLayer);
        items.fireBarrageItem = Pooled("fireBarrageItem", kItemLayer);
        items.matrixItem = Pooled("matrixItem", kItemLayer);
        items.magnetItem = Pooled("magnetItem", kItemLayer);
        items.bigStarItem = Pooled("bigStarItem", kItemLayer);
        items.starPickUp = Pooled("starPickUp", kItemLayer);

        levels.trapCounter = setup.trapCounter;
        levels.itemCounter = setup.itemCounter;
        levels.spawningDelays = setup.delays;
        if (setup.hunt != Hunt::absent) {
            hunt = &Create("star hunt").AddComponent<StarHuntController>();
            // Set for a finished hunt too, so finished and running differ in one flag and a check
            // of the active flag alone would not tell them apart.
            hunt->isStarHuntActive = true;
            hunt->isStarHuntFinished = setup.hunt == Hunt::finished;
        }

        Platform::GameObject& spawnerObject = Create("spawner");
        spawnerObject.SetActive(false); // wired before it wakes, as the scene data does
        spawner = &spawnerObject.AddComponent<Spawner>();
        // The index in the list equals the slot's y, which lets the meteor tests turn a copy's
        // height back into its slot number.
        for (int i = 0; i < setup.meteorSlots; ++i) {
            Platform::GameObject& slot = Create("meteor slot");
            slot.transform().SetPosition({kMeteorSlotX, static_cast<float>(i), 0});
            spawner->offScreenSpawnPositions.push_back(&slot.transform());
        }
        staticSlotParent.transform().SetPosition({kStaticSlotX, kStaticSlotY, 0});
        // Three slots at x 50, 56 and 62. The gap of 6 is wide enough that a 1 x 1 blocker on one
        // slot leaves its neighbours free for the searches below.
        for (int i = 0; i < setup.staticSlots; ++i) {
            Platform::GameObject& slot = Create("static slot", &staticSlotParent);
            slot.transform().SetLocalPosition({6.0f * static_cast<float>(i), 0, 0});
            spawner->staticTrapSpawnPositions.push_back(&slot.transform());
        }
        spawner->borderUp = &borderUp;
        spawner->borderDown = &borderDown;
        spawner->layerMask = Platform::LayerMask::GetMask({kTrapLayer});
        spawner->X_SpawningCenter = kXSpawningCenter;
        // Corners of the random box, counted from the spawning centre in x and from 0 in y.
        spawner->minSpawningPos = {-3, -4};
        spawner->maxSpawningPos = {6, 4};
        // Equal bounds take the chance out of it: a star batch is three stars.
        spawner->minStarAmountPerSpawn = 3;
        spawner->maxStarAmountPerSpawn = 3;
        spawnerObject.SetActive(true);
        Frames(1); // the registries make their pools in Start
    }

    void SetCameraX(float x) { camera.transform().SetPosition({x, 0, -10}); }

    // The pool must already exist, which the single frame at the end of the constructor sees to.
    PoolManager::Pool& PoolOf(const ObjectTemplate& t) { return pools.poolDictionary.at(t.id()); }
    int Active(const ObjectTemplate& t) {
        int n = 0;
        for (const auto& copy : PoolOf(t).copies) {
            n += copy.gob->activeSelf() ? 1 : 0;
        }
        return n;
    }
    /// Where the copy handed out last stands.
    Vector3 LastOut(const ObjectTemplate& t) {
        PoolManager::Pool& pool = PoolOf(t);
        // next is the index of the copy to be handed out next, so the last one out is the one
        // before it. The pool size is added before the 1 is taken away because the index is
        // unsigned: with next 0 and 5 copies, (0 + 5 - 1) % 5 gives 4.
        return pool.copies[(pool.next + pool.copies.size() - 1) % pool.copies.size()].transform->position();
    }
    /// Every switched-on pooled copy.
    std::vector<Platform::GameObject*> ActiveCopies() {
        std::vector<Platform::GameObject*> out;
        for (auto& [id, pool] : pools.poolDictionary) {
            for (const auto& copy : pool.copies) {
                if (copy.gob->activeSelf()) {
                    out.push_back(copy.gob);
                }
            }
        }
        return out;
    }
    // Makes an obstacle that belongs to no pool. By default it is a 1 x 1 box on the trap layer,
    // and the name decides which kind of trap it passes for.
    Platform::GameObject& Blocker(std::string name, Vector2 at, Vector2 size = {1, 1},
                                  int layer = kTrapLayer) {
        Platform::GameObject& blocker = Create(std::move(name));
        blocker.SetLayer(layer);
        blocker.transform().SetPosition({at.x, at.y, 0});
        blocker.AddComponent<Platform::BoxCollider2D>().SetSize(size);
        return blocker;
    }
    // Repeats the layout of the constructor, so slot 2 is at (62, -5). The two have to change
    // together.
    Vector2 StaticSlot(int i) const { return {kStaticSlotX + 6.0f * static_cast<float>(i), kStaticSlotY}; }
};

std::vector<std::string> Names(const std::vector<SpawningTrapInfo>& batch) {
    std::vector<std::string> out;
    for (const SpawningTrapInfo& info : batch) {
        out.push_back(info.trapObject != nullptr ? info.trapObject->name() : "<none>");
    }
    return out;
}

// The same for item batches, which hold plain template pointers rather than trap records.
std::vector<std::string> Names(const std::vector<const ObjectTemplate*>& batch) {
    std::vector<std::string> out;
    for (const ObjectTemplate* t : batch) {
        out.push_back(t != nullptr ? t->name() : "<none>");
    }
    return out;
}

bool Whole(float v) {
    return v == std::floor(v);
}

// Allows a small difference because positions are float sums such as 0.6 + 19.2 + 5, which need
// not match to the last bit.
void ExpectAt(Vector2 actual, Vector2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

} // namespace

// --- On-screen draw -----------------------------------------------------------------------------

TEST(Spawner, OnScreenDrawChecksBlackHoleGravityCannonSaucerAndStopsAtTheLimit) {
    constexpr const char* kBlackHole = "blackHole";
    constexpr const char* kGravity = "gravityTrap";
    constexpr const char* kCanon = "rotatingCanonTrap";
    constexpr const char* kUfo = "ufoTrap";
    struct Case {
        // count is used as both min and max, so the batch size is fixed. The two gravity flags are
        // the state before and after the draw.
        const char* name;
        int count;
        bool onlySaucers;
        bool gravityOut;
        std::vector<std::string> expected;
        bool gravityOutAfter;
    };
    // The kinds are checked in a fixed order, pass after pass, until the count is reached. With a
    // count of 6 the first pass adds all four and marks the gravity field as out; the second adds
    // a black hole, skips gravity and reaches 6 with the cannon, before the saucer's turn. With a
    // count of 1 the black hole fills the batch, so the gravity flag must stay clear.
    const Case cases[] = {
        {"a zero count: one pass that adds nothing", 0, false, false, {}, false},
        {"one pass in kind order", 4, false, false, {kBlackHole, kGravity, kCanon, kUfo}, true},
        {"the limit on the gravity field ends the pass", 2, false, false, {kBlackHole, kGravity}, true},
        {"a gravity check past the limit sets no flag", 1, false, false, {kBlackHole}, false},
        {"a second pass skips gravity",
         6,
         false,
         false,
         {kBlackHole, kGravity, kCanon, kUfo, kBlackHole, kCanon},
         true},
        {"a gravity field out: none drawn", 3, false, true, {kBlackHole, kCanon, kUfo}, true},
        {"one kind: one per pass", 3, true, false, {kUfo, kUfo, kUfo}, false},
    };
    // One world serves all the cases, which is why the counts, chances and gravity flag are set
    // again for each of them.
    SpawnerWorld world;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.levels.trapCounter.minOnScreenTraps = c.count;
        world.levels.trapCounter.maxOnScreenTraps = c.count;
        SpawningProbability& p = world.spawner->spawningProbability;
        // The values work as thresholds, not as chances: 0 lets a kind through at each check and 1
        // keeps it out.
        p.blackHole = p.gravityTrap = p.rotatingCanon = c.onlySaucers ? 1.0f : 0.0f;
        p.UFO_TRAP = 0;
        world.spawner->SetIsGravityTrapSpawned(c.gravityOut);
        // The draw itself sets the gravity flag, so the flag can be checked only after this call.
        EXPECT_EQ(Names(world.spawner->GetTrapsToSpawnOnScreen()), c.expected);
        EXPECT_EQ(world.spawner->IsGravityTrapSpawned(), c.gravityOutAfter);
    }
}

TEST(Spawner, OnScreenBatchSizeRunsFromMinToMaxBothIncluded) {
    SpawnerWorld world;
    Platform::Random::InitState(11);
    world.levels.trapCounter.minOnScreenTraps = 1;
    world.levels.trapCounter.maxOnScreenTraps = 3;
    SpawningProbability& p = world.spawner->spawningProbability;
    p.blackHole = p.gravityTrap = p.rotatingCanon = p.UFO_TRAP = 0;
    std::set<std::size_t> sizes;
    for (int i = 0; i < 200; ++i) {
        // Each draw starts without a gravity field out, so the 200 draws begin under the same
        // conditions and differ in their rolls alone.
        world.spawner->SetIsGravityTrapSpawned(false);
        sizes.insert(world.spawner->GetTrapsToSpawnOnScreen().size());
    }
    // Equal sets prove both halves: 3 does turn up, so the max is included, and neither 0 nor 4
    // does.
    EXPECT_EQ(sizes, (std::set<std::size_t>{1, 2, 3}));
}

TEST(Spawner, GravityFieldIsNotDrawnAgainUntilItsFlagIsCleared) {
    SpawnerWorld world;
    Platform::Random::InitState(5);
    world.levels.trapCounter.minOnScreenTraps = 2;
    world.levels.trapCounter.maxOnScreenTraps = 2;
    world.spawner->spawningProbability.gravityTrap = 0;
    // Gives the batch something to fill up with once the gravity field is barred. At a half chance
    // a batch may need several passes, and each one is another opportunity for a second gravity
    // field to slip in.
    world.spawner->spawningProbability.UFO_TRAP = 0.5f;
    int gravityFields = 0;
    for (int i = 0; i < 50; ++i) {
        for (const std::string& name : Names(world.spawner->GetTrapsToSpawnOnScreen())) {
            gravityFields += name == "gravityTrap" ? 1 : 0;
        }
    }
    EXPECT_EQ(gravityFields, 1);
    world.spawner->SetIsGravityTrapSpawned(false);
    // Gravity is checked before the saucer and its threshold is 0, so with the flag cleared it
    // must come first in the batch.
    const std::vector<std::string> next = Names(world.spawner->GetTrapsToSpawnOnScreen());
    ASSERT_FALSE(next.empty());
    EXPECT_EQ(next.front(), "gravityTrap");
}

// --- Off-screen draw ----------------------------------------------------------------------------

TEST(Spawner, MeteorShowersNeverUseTheFirstThreeSlots) {
    SpawnerWorld world;
    Platform::Random::InitState(3);
    world.levels.trapCounter.minOffScreenTraps = 1;
    world.levels.trapCounter.maxOffScreenTraps = 1;
    // Just this kind is let through. The thresholds left at their defaults keep the other meteors
    // out, and the tests below rely on that as well.
    world.spawner->spawningProbability.meteorShower = 0;
    const ObjectTemplate& shower = world.traps.meteorShower;
    std::set<int> slots;
    for (int i = 0; i < 100; ++i) {
        const std::size_t before = world.PoolOf(shower).next;
        EXPECT_TRUE(world.spawner->GetTrapsToSpawnOffScreen().empty()) << "the draw releases meteors itself";
        // Exactly one copy left the pool in this draw. The modulo covers the step from the last
        // copy back to index 0.
        ASSERT_EQ(world.PoolOf(shower).next, (before + 1) % world.PoolOf(shower).copies.size());
        const Vector3 at = world.LastOut(shower);
        EXPECT_EQ(at.x, kMeteorSlotX);
        slots.insert(static_cast<int>(at.y));
    }
    // Of the six slots, 0 to 2 are kept free of showers, and the three others must all turn up
    // within the 100 draws.
    EXPECT_EQ(slots, (std::set<int>{3, 4, 5}));
    EXPECT_GT(world.Active(shower), 0) << "a shower comes on when it is released";
}

TEST(Spawner, MeteorShowerWithoutASlotPastTheThirdIsLeftOut) {
    // With slots 0 to 2 alone, no slot is open to a shower. The draw still has to return, although
    // its batch of two can never be placed.
    SpawnerWorld world({.meteorSlots = 3});
    world.levels.trapCounter.minOffScreenTraps = 2;
    world.levels.trapCounter.maxOffScreenTraps = 2;
    world.spawner->spawningProbability.meteorShower = 0;
    EXPECT_TRUE(world.spawner->GetTrapsToSpawnOffScreen().empty());
    // Rules out a late release as well: the draw might have handed the shower to a routine that
    // places it some frames later.
    world.Frames(2);
    EXPECT_EQ(world.Active(world.traps.meteorShower), 0);
}

TEST(Spawner, ExplosiveMeteorWaitsAFrameAndNeverTakesTheSlotOfTheLastOne) {
    SpawnerWorld world({.meteorSlots = 3});
    Platform::Random::InitState(8);
    world.levels.trapCounter.minOffScreenTraps = 1;
    world.levels.trapCounter.maxOffScreenTraps = 1;
    world.spawner->spawningProbability.explosiveMeteor = 0;
    const ObjectTemplate& meteor = world.traps.explosiveMeteor;
    // Matches no slot, so the first meteor may take any of the three.
    int last = -1;
    for (int i = 0; i < 40; ++i) {
        SCOPED_TRACE(i);
        const std::size_t before = world.PoolOf(meteor).next;
        EXPECT_TRUE(world.spawner->GetTrapsToSpawnOffScreen().empty());
        // The draw just starts a routine. The copy leaves the pool in a later frame, once a slot
        // other than the last one has been picked.
        EXPECT_EQ(world.PoolOf(meteor).next, before) << "not in the frame of the draw";
        int frames = 0;
        // Polls frame by frame because the wait varies, and stops at 120 frames so that a search
        // that never ends fails the test instead of hanging it.
        while (world.PoolOf(meteor).next == before && frames < 120) {
            world.Frames(1);
            ++frames;
        }
        // Without this stop LastOut would return the previous meteor's copy, and the slot
        // comparison would judge the wrong one.
        ASSERT_NE(world.PoolOf(meteor).next, before);
        const Vector3 at = world.LastOut(meteor);
        EXPECT_EQ(at.x, kMeteorSlotX);
        const int slot = static_cast<int>(at.y);
        EXPECT_NE(slot, last);
        last = slot;
    }
}

TEST(Spawner, ExplosiveMeteorWithASingleSlotWaitsForTheEndOfTheRun) {
    SpawnerWorld world({.meteorSlots = 1});
    world.levels.trapCounter.minOffScreenTraps = 1;
    world.levels.trapCounter.maxOffScreenTraps = 1;
    world.spawner->spawningProbability.explosiveMeteor = 0;
    Platform::RoutineScheduler& routines = world.engine.routines();
    // Nothing else is running, so the counts further down are the meteor routines and nothing
    // more.
    ASSERT_EQ(routines.runningCount(), 0u);
    world.spawner->GetTrapsToSpawnOffScreen();
    // The first meteor takes slot 0. The second may not use the slot of the last one, and there is
    // no other, so its routine keeps waiting.
    world.spawner->GetTrapsToSpawnOffScreen();
    world.Frames(120);
    EXPECT_EQ(world.Active(world.traps.explosiveMeteor), 1);
    EXPECT_EQ(routines.runningCount(), 1u) << "the second one still waits for a free slot";
    // The flag is the way out for the waiting routine. It has to end without releasing its meteor,
    // so the active count stays at 1.
    world.game.restartGameBreakCoroutine = true;
    world.Frames(2);
    EXPECT_EQ(routines.runningCount(), 0u);
    EXPECT_EQ(world.Active(world.traps.explosiveMeteor), 1);
}

TEST(Spawner, SpiralMeteorFollowsTheCameraAndIsHeldBackRightAfterAnother) {
    SpawnerWorld world;
    Platform::Random::InitState(21);
    world.levels.trapCounter.minOffScreenTraps = 1;
    world.levels.trapCounter.maxOffScreenTraps = 1;
    world.spawner->spawningProbability.spiralMeteor = 0;
    const ObjectTemplate& spiral = world.traps.spiralMeteor;

    world.SetCameraX(100);
    EXPECT_TRUE(world.spawner->GetTrapsToSpawnOffScreen().empty());
    // Checked before any frame has run, so the first release must happen inside the draw and not
    // in a routine.
    ASSERT_EQ(world.Active(spiral), 1) << "none was just released: out at once";
    ExpectAt({world.LastOut(spiral).x, world.LastOut(spiral).y},
             {100 + kSpiralAuthored.x, kSpiralAuthored.y});

    // Moving the camera between the two draws separates their places: the second copy must stand
    // at x 155, not at the 125 of the first.
    world.SetCameraX(130);
    world.spawner->GetTrapsToSpawnOffScreen();
    world.Frames(40); // 0.67 s: under the shortest hold
    EXPECT_EQ(world.Active(spiral), 1);
    world.Frames(55); // 1.58 s: past the longest
    ASSERT_EQ(world.Active(spiral), 2);
    ExpectAt({world.LastOut(spiral).x, world.LastOut(spiral).y},
             {130 + kSpiralAuthored.x, kSpiralAuthored.y});

    world.Frames(100); // the hold after the second has passed
    // No frame follows this draw, so a third copy shows that the hold is over and the release is
    // immediate again.
    world.spawner->GetTrapsToSpawnOffScreen();
    EXPECT_EQ(world.Active(spiral), 3);
}

// --- Static draw --------------------------------------------------------------------------------

TEST(Spawner, StaticDrawAlternatesGroundAndFloatingStartingOnTheGround) {
    struct Case {
        int count;
        // One letter per trap in batch order: g for a ground template, f for a floating one.
        const char* kinds;
    };
    SpawnerWorld world;
    std::set<std::string> ground, floating;
    for (const ObjectTemplate& t : world.traps.staticTraps) {
        ground.insert(t.name());
    }
    for (const ObjectTemplate& t : world.traps.staticTrapsInAir) {
        floating.insert(t.name());
    }
    // The count of 5 ends on the ground and the next batch still starts there, so the alternation
    // begins anew with each draw instead of carrying on.
    for (const Case c : {Case{0, ""}, Case{1, "g"}, Case{4, "gfgf"}, Case{5, "gfgfg"}}) {
        SCOPED_TRACE(c.count);
        world.levels.trapCounter.minStaticTraps = c.count;
        world.levels.trapCounter.maxStaticTraps = c.count;
        // The seed may change which template of a kind is taken, but not the order of the kinds.
        for (std::uint32_t seed = 0; seed < 10; ++seed) {
            Platform::Random::InitState(seed);
            std::string kinds;
            for (const std::string& name : Names(world.spawner->GetStaticTrapsToSpawn())) {
                // A name from neither list becomes "?", which matches no expected string.
                kinds += ground.contains(name) ? "g" : floating.contains(name) ? "f" : "?";
            }
            EXPECT_EQ(kinds, c.kinds);
        }
    }
}

// --- Item draw ----------------------------------------------------------------------------------

TEST(Spawner, ItemDrawOrderAndMagnetsAndBigStarsOnlyDuringTheStarHunt) {
    // All item thresholds at 0, so the result depends on the order of the checks, the count and
    // the state of the hunt, and not on chance.
    constexpr SpawningProbability kAll{.fireBarrage = 0,
                                       .laserItem = 0,
                                       .shieldItem = 0,
                                       .matrixItem = 0,
                                       .starItem = 0,
                                       .magnetItem = 0,
                                       .rocketItem = 0};
    constexpr SpawningProbability kLaserMagnet{.laserItem = 0, .magnetItem = 0};
    constexpr SpawningProbability kRocketStar{.starItem = 0, .rocketItem = 0};
    const std::string laser = "laserItem", shield = "shieldItem", rocket = "rocketItem",
                      fire = "fireBarrageItem", matrix = "matrixItem", magnet = "magnetItem",
                      star = "bigStarItem";
    struct Case {
        const char* name;
        Hunt hunt;
        int count;
        SpawningProbability p;
        std::vector<std::string> expected;
    };
    // Outside the hunt a magnet or big star is replaced by a shield, which ends the pass, and one
    // more pass follows. The batch then runs one over its count: for a count of 2 with laser and
    // magnet it is laser, shield, laser. During the hunt the same count gives laser and magnet.
    // With a count of 5 the batch is full at the matrix item, so the magnet's turn never comes.
    const Case cases[] = {
        {"the hunt: one pass in order",
         Hunt::running,
         7,
         kAll,
         {laser, shield, rocket, fire, matrix, magnet, star}},
        {"a zero count: nothing", Hunt::absent, 0, kAll, {}},
        {"the batch is full before the magnet", Hunt::absent, 5, kAll, {laser, shield, rocket, fire, matrix}},
        {"no hunt: the magnet is a shield that ends the pass",
         Hunt::absent,
         6,
         kAll,
         {laser, shield, rocket, fire, matrix, shield, laser}},
        {"no hunt: magnet", Hunt::absent, 2, kLaserMagnet, {laser, shield, laser}},
        {"a finished hunt: magnet", Hunt::finished, 2, kLaserMagnet, {laser, shield, laser}},
        {"no hunt: big star", Hunt::absent, 2, kRocketStar, {rocket, shield, rocket}},
        {"the hunt: magnet", Hunt::running, 2, kLaserMagnet, {laser, magnet}},
        {"the hunt: big star", Hunt::running, 2, kRocketStar, {rocket, star}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own world, because the hunt is set up in the constructor. Equal item
        // bounds fix the count.
        SpawnerWorld world({.hunt = c.hunt, .itemCounter = {c.count, c.count}});
        world.spawner->spawningProbability = c.p;
        EXPECT_EQ(Names(world.spawner->GetItemsToSpawn()), c.expected);
    }
}

// --- Placement ----------------------------------------------------------------------------------

TEST(Spawner, StaticSearchWalksOnFromTheLastSlotPastTakenOnes) {
    struct Case {
        int start;
        int expectedSlot;
    };
    SpawnerWorld world;
    world.Blocker("staticRock", world.StaticSlot(1));
    // The search tries the remembered slot first and moves on only if it is taken. With slot 1
    // blocked, a start at 0 stays there, while a start at 1 ends at slot 2.
    for (const Case c : {Case{0, 0}, Case{1, 2}, Case{2, 2}}) {
        SCOPED_TRACE(c.start);
        world.spawner->lastStaticTrapSpawnPosition = c.start;
        ExpectAt(world.spawner->FindFreePositions(5, true, TrapType::none), world.StaticSlot(c.expectedSlot));
        // The slot found is remembered, so the next search begins there and passes it by only if
        // something now stands on it.
        EXPECT_EQ(world.spawner->lastStaticTrapSpawnPosition, c.expectedSlot);
    }
}

// With three slots the fourth attempt is back at the first one tried: a start at 1 goes 1, 2, 0,
// 1. The remembered index therefore looks unchanged, while the position given back is that of slot
// 0 whatever the start was.
TEST(Spawner, StaticSearchWithEverySlotTakenTriesFourTimesAndGivesTheFirstSlot) {
    SpawnerWorld world;
    for (int i = 0; i < 3; ++i) {
        world.Blocker("staticRock", world.StaticSlot(i));
    }
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        world.spawner->lastStaticTrapSpawnPosition = start;
        ExpectAt(world.spawner->FindFreePositions(5, true, TrapType::none), world.StaticSlot(0));
        EXPECT_EQ(world.spawner->lastStaticTrapSpawnPosition, start) << "four attempts end where they began";
    }
}

TEST(Spawner, FreeSpotSearchMayOverlapOnlyWhatItsKindAllows) {
    struct Case {
        const char* blocker;
        int layer;
        bool isStaticTrap;
        TrapType tt;
        bool mayOverlap;
    };
    // In these cases saucers, gravity fields and black holes block nobody. A meteor blocks a
    // random-box search of type none, but neither a static search nor a cannon. Rocks and cannons
    // on the trap layer do block, and a rock on another layer is not seen at all.
    const Case cases[] = {
        {"ufoTrap", kTrapLayer, true, TrapType::none, true},
        {"ufoTrap", kTrapLayer, false, TrapType::none, true},
        {"gravityTrap", kTrapLayer, false, TrapType::none, true},
        {"blackHole", kTrapLayer, true, TrapType::none, true},
        {"blackHole", kTrapLayer, false, TrapType::canon, true},
        {"explosiveMeteor", kTrapLayer, true, TrapType::none, true},
        {"spiralMeteor", kTrapLayer, false, TrapType::canon, true},
        {"explosiveMeteor", kTrapLayer, false, TrapType::none, false},
        {"staticRock", kTrapLayer, true, TrapType::none, false},
        {"staticRock", kTrapLayer, false, TrapType::canon, false},
        {"rotatingCanonTrap", kTrapLayer, false, TrapType::canon, false},
        {"staticRock", kOtherLayer, true, TrapType::none, true},
        {"staticRock", kOtherLayer, false, TrapType::none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.blocker) + (c.isStaticTrap ? " / static" : " / random box") + " / tt " +
                     std::to_string(static_cast<int>(c.tt)) + " / layer " + std::to_string(c.layer));
        // A fresh world puts the remembered static slot back to its start and leaves a single
        // blocker in the scene.
        SpawnerWorld world;
        // The random box shrunk to one spot: (int(24.2), 2).
        world.spawner->minSpawningPos = {0, 2};
        world.spawner->maxSpawningPos = {0, 2};
        const Vector2 randomSpot{24, 2};
        const Vector2 blocked = c.isStaticTrap ? world.StaticSlot(0) : randomSpot;
        world.Blocker(c.blocker, blocked, {1, 1}, c.layer);
        // Where the search must end when the first spot is refused. A static search moves on to
        // slot 1. The random box has no second spot to offer, so after its failed tries the search
        // gives the spawning centre at height 0: (24.2, 0), which cannot be mistaken for the
        // whole-numbered (24, 2).
        const Vector2 fallback =
            c.isStaticTrap ? world.StaticSlot(1) : Vector2{kScreenWidth + kXSpawningCenter, 0};
        ExpectAt(world.spawner->FindFreePositions(c.isStaticTrap ? 5.0f : 3.0f, c.isStaticTrap, c.tt),
                 c.mayOverlap ? blocked : fallback);
    }
}

TEST(Spawner, RandomBoxSpotsAreWholeNumbersAroundTheSpawningCentre) {
    SpawnerWorld world;
    Platform::Random::InitState(17);
    world.SetCameraX(0.6f); // centre 24.8, counted as 24
    // The fractions are cut towards zero before the draw, so -3.7 counts as -3 and 6.9 as 6.
    // Rounding down instead would turn -3.7 into -4 and give a lowest x of 20.
    world.spawner->minSpawningPos = {-3.7f, -4.2f};
    world.spawner->maxSpawningPos = {6.9f, 3.8f};
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // The box holds 9 x 7 = 63 spots, so 1000 draws reach its edges with near certainty, and the
    // fixed seed makes the outcome the same each time.
    for (int i = 0; i < 1000; ++i) {
        const Vector2 spot = world.spawner->ChooseRandomPos(false);
        ASSERT_TRUE(Whole(spot.x) && Whole(spot.y)) << spot.x << ", " << spot.y;
        minX = std::min(minX, spot.x);
        maxX = std::max(maxX, spot.x);
        minY = std::min(minY, spot.y);
        maxY = std::max(maxY, spot.y);
    }
    // x: [-3, 6) + 24; y: [-4, 3).
    EXPECT_EQ(minX, 21);
    // The upper bound is left out of the draw: the largest x offset is 5, and 24 + 5 = 29.
    EXPECT_EQ(maxX, 29);
    EXPECT_EQ(minY, -4);
    EXPECT_EQ(maxY, 2);
}

TEST(Spawner, OnScreenPlacementByKind) {
    struct Case {
        const char* name;
        Vector2 expected;
    };
    // 24.8, kept with its fraction. Spots from the random box use the whole number 24 instead,
    // which tells the two sources apart in the table below.
    constexpr float kCentre = 0.6f + kScreenWidth + kXSpawningCenter;
    // The gravity field goes to the lower edge at -5.4 and the saucer 2 below the upper edge, at
    // 3.4. The cannon and the black hole both search the random box, whose single spot holds a
    // meteor: the cannon takes it anyway, and the black hole falls back to the centre.
    const Case cases[] = {
        {"gravityTrap", {kCentre, -kScreenHeight}},
        {"ufoTrap", {kCentre, kScreenHeight - 2}},
        {"rotatingCanonTrap", {24, 2}}, // a cannon may stand on a meteor
        {"blackHole", {kCentre, 0}},    // a black hole may not
    };
    SpawnerWorld world;
    world.SetCameraX(0.6f);
    world.spawner->minSpawningPos = {0, 2};
    world.spawner->maxSpawningPos = {0, 2};
    world.Blocker("explosiveMeteor", {24, 2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectAt(world.spawner->GetPosForOnScreen(c.name), c.expected);
    }
}

TEST(Spawner, StarSpotsAvoidStaticObstaclesOnly) {
    SpawnerWorld world;
    Platform::Random::InitState(4);
    // Star spots: x 19..37, y -4..3. Static rock over x up to 33.2, a saucer beyond it.
    world.Blocker("staticRock", {25.6f, 0}, {15.2f, 20});
    // Covers x 34 to 39 over the whole height, which takes in every spot the rock leaves open.
    // Each star accepted below therefore lies within the saucer's box, which proves that saucers
    // are ignored.
    world.Blocker("ufoTrap", {36.5f, 0}, {5, 20});
    for (int i = 0; i < 200; ++i) {
        const Vector2 spot = world.spawner->FindFreePositionsForOnScreenForStars(1);
        ASSERT_TRUE(Whole(spot.x) && Whole(spot.y)) << spot.x << ", " << spot.y;
        EXPECT_GE(spot.x, 34);
        EXPECT_LE(spot.x, 37);
        EXPECT_GE(spot.y, -4);
        EXPECT_LE(spot.y, 3);
    }
}

TEST(Spawner, StarSearchGivesUpWhenTheRunEnds) {
    SpawnerWorld world;
    // Spans x 13 to 43 and y -10 to 10, more than the whole star area, so no try can succeed.
    world.Blocker("staticRock", {28, 0}, {30, 20});
    // Set before the call, because the search has no free spot to stop at and the end of the run
    // is what makes it return, with (0, 0) as its result.
    world.game.restartGameBreakCoroutine = true;
    ExpectAt(world.spawner->FindFreePositionsForOnScreenForStars(1), {0, 0});
}

// --- Run flow -----------------------------------------------------------------------------------

TEST(Spawner, BordersFollowTheGravity) {
    SpawnerWorld world;
    // Starts with both borders the opposite of what a run needs, so the start event has to switch
    // each of them.
    world.borderUp.SetActive(false);
    world.borderDown.SetActive(true);
    UIEvents::RaiseOnClickStartButton();
    EXPECT_TRUE(world.borderUp.activeSelf());
    EXPECT_FALSE(world.borderDown.activeSelf());
    world.spawner->ConfigBordersForGravityTrap(false);
    EXPECT_FALSE(world.borderUp.activeSelf());
    EXPECT_TRUE(world.borderDown.activeSelf());
    // Quitting while the borders are flipped must bring back the normal state, or the next run
    // would begin with the wrong one.
    UIEvents::RaiseOnClickQuitGame();
    EXPECT_TRUE(world.borderUp.activeSelf());
    EXPECT_FALSE(world.borderDown.activeSelf());
}

TEST(Spawner, RunFillsTheWayAheadAndQuitStopsItAndRestoresTheRecords) {
    WorldSetup setup;
    setup.trapCounter = {.minOffScreenTraps = 1,
                         .maxOffScreenTraps = 2,
                         .minOnScreenTraps = 1,
                         .maxOnScreenTraps = 2,
                         .minStaticTraps = 1,
                         .maxStaticTraps = 2};
    setup.itemCounter = {1, 2};
    SpawningDelays& d = setup.delays;
    // Short pauses fit many spawns into the 300 frames, 5 s, of each half of the run: even the
    // longest is 1.5 s.
    d.minSpawnDelayForStaticTraps = d.minSpawnDelayForOffScreenTraps = d.minSpawnDelayForOnScreenTraps = 0.2f;
    d.maxSpawnDelayForStaticTraps = d.maxSpawnDelayForOffScreenTraps = d.maxSpawnDelayForOnScreenTraps = 1.5f;
    d.minItemSpawningDelay = 0.2f;
    d.maxItemSpawningDelay = 1.5f;
    d.maxInBetweenOffScreenTrapDelay = d.maxInBetweenOnScreenTrapDelay = d.maxInBetweenStaticScreenTrapDelay =
        d.maxInBetweenItemDelay = 0.1f;
    SpawnerWorld world(setup);
    Platform::Random::InitState(2);
    SpawningProbability& p = world.spawner->spawningProbability;
    // All kinds get the same fair chance, including magnets and big stars. Their absence further
    // down then comes from the missing hunt and not from their thresholds.
    p = {.UFO_TRAP = 0.3f,
         .gravityTrap = 0.3f,
         .spiralMeteor = 0.3f,
         .explosiveMeteor = 0.3f,
         .blackHole = 0.3f,
         .rotatingCanon = 0.3f,
         .meteorShower = 0.3f,
         .fireBarrage = 0.3f,
         .laserItem = 0.3f,
         .shieldItem = 0.3f,
         .matrixItem = 0.3f,
         .starItem = 0.3f,
         .magnetItem = 0.3f,
         .rocketItem = 0.3f};

    UIEvents::RaiseOnClickStartButton();
    world.Frames(300);
    // Applied in the middle of the run, so the records the spawner is reading change under it, as
    // they do when the levels rise during play.
    for (int level = 1; level <= SpawnLevelController::kLastLevel; ++level) {
        world.levels.SpawningRulesByRateCounter(level);
    }
    // The level steps do not touch the item counts, so one is changed by hand. Otherwise the
    // restore check on items after quitting would pass without anything having been restored.
    world.levels.itemCounter.maxItems = 3;
    // Makes sure the records really moved away from their start, since comparing them after
    // quitting means nothing if they never changed.
    ASSERT_NE(world.levels.trapCounter, setup.trapCounter);
    ASSERT_NE(world.levels.spawningDelays, setup.delays);
    world.Frames(300);

    const std::vector<Platform::GameObject*> copies = world.ActiveCopies();
    ASSERT_FALSE(copies.empty());
    for (const Platform::GameObject* copy : copies) {
        // The camera stays at x 0, so its right edge is at 19.2 / 2 = 9.6 and anything spawned
        // must lie beyond it.
        EXPECT_GT(copy->transform().position().x, kScreenWidth / 2)
            << copy->name() << " is not ahead of the camera";
    }
    int onScreen = 0;
    for (const ObjectTemplate* t : {&world.traps.ufoTrap, &world.traps.gravityTrap, &world.traps.blackHole,
                                    &world.traps.rotatingCannonTrap}) {
        onScreen += world.Active(*t);
    }
    const int offScreen = world.Active(world.traps.explosiveMeteor) + world.Active(world.traps.spiralMeteor) +
                          world.Active(world.traps.meteorShower);
    int statics = 0;
    for (const auto* list : {&world.traps.staticTraps, &world.traps.staticTrapsInAir}) {
        for (const ObjectTemplate& t : *list) {
            statics += world.Active(t);
        }
    }
    EXPECT_GT(onScreen, 0);
    EXPECT_GT(offScreen, 0);
    EXPECT_GT(statics, 0);
    // The two are summed because either will do: shields also appear in place of magnets and big
    // stars.
    EXPECT_GT(world.Active(world.items.laserItem) + world.Active(world.items.shieldItem), 0);
    EXPECT_EQ(world.Active(world.items.magnetItem), 0) << "no magnet outside the star hunt";
    EXPECT_EQ(world.Active(world.items.bigStarItem), 0) << "no big star outside the star hunt";
    EXPECT_EQ(world.Active(world.items.starPickUp), 0) << "no stars outside the star hunt";
    // The flag must be set here, or finding it cleared after the quit event would prove nothing.
    ASSERT_TRUE(world.spawner->IsGravityTrapSpawned());

    UIEvents::RaiseOnClickQuitGame();
    // Checked before another frame runs, so the quit event itself has to stop the routines instead
    // of leaving them to notice a flag.
    EXPECT_EQ(world.engine.routines().runningCount(), 0u);
    EXPECT_FALSE(world.spawner->IsGravityTrapSpawned());
    EXPECT_EQ(world.levels.trapCounter, setup.trapCounter);
    EXPECT_EQ(world.levels.itemCounter, setup.itemCounter);
    EXPECT_EQ(world.levels.spawningDelays, setup.delays);
    // 600 frames are 10 s, far longer than the longest pause, so a spawn loop that survived would
    // have shown itself. The copies left from the run must have been switched off by then too.
    world.Frames(600);
    EXPECT_TRUE(world.ActiveCopies().empty()) << "nothing is spawned after the run";
}

TEST(Spawner, StarsComeAheadOfTheScreenDuringTheStarHunt) {
    SpawnerWorld world({.hunt = Hunt::running});
    Platform::Random::InitState(6);
    UIEvents::RaiseOnClickStartButton();
    // Half a second is long enough for the first batch of three stars, and a second batch would
    // break the exact count below.
    world.Frames(30);
    const ObjectTemplate& star = world.items.starPickUp;
    EXPECT_EQ(world.Active(star), 3);
    for (const auto& copy : world.PoolOf(star).copies) {
        if (copy.gob->activeSelf()) {
            const Vector3 at = copy.transform->position();
            // The lowest spot is floor(19.7) = 19, just under the screen width, and the highest
            // stays below 38.4. The bounds are relative to the camera, which is at x 0 here.
            EXPECT_GE(at.x, std::floor(kScreenWidth + 0.5f));
            EXPECT_LT(at.x, 2 * kScreenWidth);
            EXPECT_TRUE(Whole(at.x) && Whole(at.y));
        }
    }
    // Stops the routines of the run before the world is torn down.
    UIEvents::RaiseOnClickQuitGame();
}
