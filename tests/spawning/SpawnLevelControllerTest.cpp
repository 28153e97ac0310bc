/*
 * Checks how the spawn rules get harder as a run goes on: seven level steps that raise trap counts
 * and shorten spawn pauses. The tests set the controller's three public records (pauses, trap
 * counts, item counts), call its methods directly and read the same records back, with no frames
 * run in between. Two pointer-to-member tables let one loop visit the fields by name, so a change
 * that leaks into a neighbouring field shows up. The level steps are tested first as running
 * totals and then one by one, followed by the two lower-level methods that change one group's
 * pauses or counts.
 */
#include "spawning/SpawnLevelController.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>

using QuorvexAstronaut::SpawnLevelController;
using QuorvexAstronaut::NS_Core::ItemCounter;
using QuorvexAstronaut::NS_Core::SpawningDelays;
using QuorvexAstronaut::NS_Core::TrapCounter;
using QuorvexAstronaut::NS_Traps::TrapGroups;

namespace {

using DelayField = float SpawningDelays::*;
using TrapField = std::int32_t TrapCounter::*;

// DelaysAll fills exactly these fields, and the harder-never-easier test walks the same list. A
// pause left out here would keep its default value in those tests and its changes would go
// unnoticed.
constexpr DelayField kAllDelays[] = {
    &SpawningDelays::minSpawnDelayForStaticTraps,
    &SpawningDelays::maxSpawnDelayForStaticTraps,
    &SpawningDelays::minSpawnDelayForOffScreenTraps,
    &SpawningDelays::maxSpawnDelayForOffScreenTraps,
    &SpawningDelays::minSpawnDelayForOnScreenTraps,
    &SpawningDelays::maxSpawnDelayForOnScreenTraps,
    &SpawningDelays::minItemSpawningDelay,
    &SpawningDelays::maxItemSpawningDelay,
    &SpawningDelays::minInBetweenOffScreenTrapDelay,
    &SpawningDelays::maxInBetweenOffScreenTrapDelay,
    &SpawningDelays::minInBetweenOnScreenTrapDelay,
    &SpawningDelays::maxInBetweenOnScreenTrapDelay,
    &SpawningDelays::minInBetweenStaticScreenTrapDelay,
    &SpawningDelays::maxInBetweenStaticScreenTrapDelay,
    &SpawningDelays::minInBetweenItemDelay,
    &SpawningDelays::maxInBetweenItemDelay,
    &SpawningDelays::minSpawningInBetweenDelayStars,
    &SpawningDelays::maxSpawningInBetweenDelayStars,
};

// The six trap counts without the item counts, which the level steps leave alone and which are
// compared as a whole record instead.
constexpr TrapField kAllTrapCounts[] = {
    &TrapCounter::minOffScreenTraps, &TrapCounter::maxOffScreenTraps, &TrapCounter::minOnScreenTraps,
    &TrapCounter::maxOnScreenTraps,  &TrapCounter::minStaticTraps,    &TrapCounter::maxStaticTraps,
};

// Writes one value into each listed pause through its member pointer. Equal starting values make
// the change in a pause readable straight from the result, whichever field it is.
SpawningDelays DelaysAll(float seconds) {
    SpawningDelays d;
    for (DelayField f : kAllDelays) {
        d.*f = seconds;
    }
    return d;
}

struct LevelWorld : TestSupport::TestWorld {
    SpawnLevelController& levels = Create("levels").AddComponent<SpawnLevelController>();

    // Both ends are included, and the steps build on one another: each call changes the records
    // the previous one left, so the result is the sum of the levels from first to last.
    void ApplyLevels(int first, int last) {
        for (int k = first; k <= last; ++k) {
            levels.SpawningRulesByRateCounter(k);
        }
    }
};

} // namespace

// No frame has run since the component was added, so registration has to happen during
// AddComponent and cannot wait for a later update.
TEST(SpawnLevelController, RegistersAsTheSceneController) {
    LevelWorld world;
    EXPECT_EQ(SpawnLevelController::Controller(), &world.levels);
}

TEST(SpawnLevelController, TheSevenLevelsGrowTheTrapCountsAndLeaveItemCountsAlone) {
    LevelWorld world;
    // The order is min then max for off-screen, on-screen and static traps, so this starts at
    // off-screen 2 to 3, on-screen 0 to 0 and static 1 to 1.
    world.levels.trapCounter = {2, 3, 0, 0, 1, 1};
    world.levels.itemCounter = {2, 4};
    world.ApplyLevels(1, SpawnLevelController::kLastLevel);

    struct Case {
        const char* name;
        TrapField field;
        int expected;
    };
    // Each expected value is the start plus the total of all levels. The off-screen range widens
    // as it grows, from 2 to 3 at the start to 4 to 10 at the end, while the on-screen and static
    // ranges end as wide as they began.
    const Case cases[] = {
        {"on-screen min", &TrapCounter::minOnScreenTraps, 0 + 7},
        {"on-screen max", &TrapCounter::maxOnScreenTraps, 0 + 7},
        {"off-screen min", &TrapCounter::minOffScreenTraps, 2 + 2},
        {"off-screen max", &TrapCounter::maxOffScreenTraps, 3 + 7},
        {"static min", &TrapCounter::minStaticTraps, 1 + 3},
        {"static max", &TrapCounter::maxStaticTraps, 1 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world.levels.trapCounter.*c.field, c.expected);
    }
    EXPECT_EQ(world.levels.itemCounter, (ItemCounter{2, 4}));
}

// After level 1 the range is upside down, with a min of 1 over a max of 0, and level 2 brings it
// to 1 and 1. Code that draws a batch size from these fields has to cope with a min above the max.
TEST(SpawnLevelController, TheFirstLevelsRaiseTheOnScreenBatchMinBeforeItsMax) {
    LevelWorld world;
    EXPECT_EQ(world.levels.trapCounter.minOnScreenTraps, 0);
    EXPECT_EQ(world.levels.trapCounter.maxOnScreenTraps, 0);
    world.levels.SpawningRulesByRateCounter(1);
    EXPECT_EQ(world.levels.trapCounter.minOnScreenTraps, 1);
    EXPECT_EQ(world.levels.trapCounter.maxOnScreenTraps, 0);
    world.levels.SpawningRulesByRateCounter(2);
    EXPECT_EQ(world.levels.trapCounter.minOnScreenTraps, 1);
    EXPECT_EQ(world.levels.trapCounter.maxOnScreenTraps, 1);
}

TEST(SpawnLevelController, TheSevenLevelsShortenEachGroupsPausesByItsTotal) {
    // High enough to keep the one-second limit out of play: the largest total, 5 s off the item
    // max, still leaves 15 s. With a low start some steps would be refused and the totals would
    // not add up.
    constexpr float kStart = 20;
    LevelWorld world;
    world.levels.spawningDelays = DelaysAll(kStart);
    world.ApplyLevels(1, SpawnLevelController::kLastLevel);

    struct Case {
        const char* name;
        DelayField field;
        float change;
    };
    // Totals over all levels, negative for a shorter pause. A zero is a check as well: the static
    // in-between, star and shortest on-screen pauses must come through untouched.
    const Case cases[] = {
        {"item min", &SpawningDelays::minItemSpawningDelay, -4},
        {"item max", &SpawningDelays::maxItemSpawningDelay, -5},
        {"item in-between min", &SpawningDelays::minInBetweenItemDelay, -1.5f},
        {"item in-between max", &SpawningDelays::maxInBetweenItemDelay, -1.5f},
        {"static min", &SpawningDelays::minSpawnDelayForStaticTraps, -2},
        {"static max", &SpawningDelays::maxSpawnDelayForStaticTraps, -2},
        {"static in-between min", &SpawningDelays::minInBetweenStaticScreenTrapDelay, 0},
        {"static in-between max", &SpawningDelays::maxInBetweenStaticScreenTrapDelay, 0},
        {"off-screen min", &SpawningDelays::minSpawnDelayForOffScreenTraps, -3.5f},
        {"off-screen max", &SpawningDelays::maxSpawnDelayForOffScreenTraps, -3.5f},
        {"off-screen in-between min", &SpawningDelays::minInBetweenOffScreenTrapDelay, -1.5f},
        {"off-screen in-between max", &SpawningDelays::maxInBetweenOffScreenTrapDelay, -2},
        {"on-screen min", &SpawningDelays::minSpawnDelayForOnScreenTraps, 0},
        {"on-screen max", &SpawningDelays::maxSpawnDelayForOnScreenTraps, -0.5f},
        {"on-screen in-between min", &SpawningDelays::minInBetweenOnScreenTrapDelay, -1},
        {"on-screen in-between max", &SpawningDelays::maxInBetweenOnScreenTrapDelay, -1},
        {"star in-between min", &SpawningDelays::minSpawningInBetweenDelayStars, 0},
        {"star in-between max", &SpawningDelays::maxSpawningInBetweenDelayStars, 0},
    };
    // A pause added to kAllDelays stops the build here until it gets a case with its expected
    // total.
    static_assert(std::size(cases) == std::size(kAllDelays), "every pause has its case");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(world.levels.spawningDelays.*c.field, kStart + c.change);
    }
}

TEST(SpawnLevelController, EachLevelMakesTheRunHarderAndNeverEasier) {
    for (int k = 1; k <= SpawnLevelController::kLastLevel; ++k) {
        SCOPED_TRACE(k);
        // A new world for each level isolates that level's own step, so an increase cannot be
        // hidden by a decrease from another level.
        LevelWorld world;
        world.levels.spawningDelays = DelaysAll(20);
        world.levels.trapCounter = {1, 1, 1, 1, 1, 1};
        // Copies, not references, because the call below changes the controller's records in
        // place.
        const SpawningDelays delaysBefore = world.levels.spawningDelays;
        const TrapCounter countsBefore = world.levels.trapCounter;
        world.levels.SpawningRulesByRateCounter(k);

        for (DelayField f : kAllDelays) {
            EXPECT_LE(world.levels.spawningDelays.*f, delaysBefore.*f);
        }
        for (TrapField f : kAllTrapCounts) {
            EXPECT_GE(world.levels.trapCounter.*f, countsBefore.*f);
        }
        // With no count allowed to fall, a difference means that at least one trap count rose. The
        // pauses have no such check, so a level may leave them all as they are.
        EXPECT_NE(world.levels.trapCounter, countsBefore) << "every level adds traps";
    }
}

TEST(SpawnLevelController, LevelsOutsideOneToSevenChangeNothing) {
    // 0 and 8 are the direct neighbours of the valid range, where an off-by-one in the bounds
    // would show; -1 and 100 lie further out.
    for (int k : {0, 8, -1, 100}) {
        SCOPED_TRACE(k);
        LevelWorld world;
        world.levels.spawningDelays = DelaysAll(20);
        // Six different values, so that even two counts swapped with each other would fail the
        // comparison.
        world.levels.trapCounter = {1, 2, 3, 4, 5, 6};
        world.levels.itemCounter = {2, 3};
        world.levels.SpawningRulesByRateCounter(k);
        EXPECT_EQ(world.levels.spawningDelays, DelaysAll(20));
        EXPECT_EQ(world.levels.trapCounter, (TrapCounter{1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(world.levels.itemCounter, (ItemCounter{2, 3}));
    }
}

// The limit is tested on the value before the change, not on the result. A step of -1 therefore
// takes 1.5 to 0.5, below the limit, while a pause at exactly 1.0 stays put.
TEST(SpawnLevelController, APauseStopsShrinkingOnceItIsOneSecondOrLess) {
    struct Case {
        TrapGroups group;
        DelayField min, max, inBetweenMin, inBetweenMax;
    };
    // The group none selects the item pauses, so the same four-field check covers items along with
    // the three trap groups.
    const Case cases[] = {
        {TrapGroups::onScreenTraps, &SpawningDelays::minSpawnDelayForOnScreenTraps,
         &SpawningDelays::maxSpawnDelayForOnScreenTraps, &SpawningDelays::minInBetweenOnScreenTrapDelay,
         &SpawningDelays::maxInBetweenOnScreenTrapDelay},
        {TrapGroups::offScreenTraps, &SpawningDelays::minSpawnDelayForOffScreenTraps,
         &SpawningDelays::maxSpawnDelayForOffScreenTraps, &SpawningDelays::minInBetweenOffScreenTrapDelay,
         &SpawningDelays::maxInBetweenOffScreenTrapDelay},
        {TrapGroups::staticTraps, &SpawningDelays::minSpawnDelayForStaticTraps,
         &SpawningDelays::maxSpawnDelayForStaticTraps, &SpawningDelays::minInBetweenStaticScreenTrapDelay,
         &SpawningDelays::maxInBetweenStaticScreenTrapDelay},
        {TrapGroups::none, &SpawningDelays::minItemSpawningDelay, &SpawningDelays::maxItemSpawningDelay,
         &SpawningDelays::minInBetweenItemDelay, &SpawningDelays::maxInBetweenItemDelay},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.group));
        LevelWorld world;
        // A reference to the live record, so the comparisons below see what ConfigDelays did to
        // it.
        SpawningDelays& d = world.levels.spawningDelays;
        // The other groups sit at 5 s, well above the limit, so a step that reached the wrong
        // group would be carried out and noticed.
        d = DelaysAll(5);
        d.*c.min = 1.5f;
        d.*c.max = 1.0f;
        d.*c.inBetweenMin = 0.8f;
        d.*c.inBetweenMax = 2.5f;
        SpawningDelays expected = d;

        world.levels.ConfigDelays(c.group, -1, -1, -1, -1);
        expected.*c.min = 0.5f;
        expected.*c.inBetweenMax = 1.5f;
        EXPECT_EQ(d, expected) << "only the group's own pauses above 1 s change";

        // The second round starts from 0.5, 1.0, 0.8 and 1.5, so just the last one is still above
        // the limit and drops to 0.5.
        world.levels.ConfigDelays(c.group, -1, -1, -1, -1);
        expected.*c.inBetweenMax = 0.5f;
        EXPECT_EQ(d, expected) << "0.5 s takes no more changes";
    }
}

// Unlike the pauses, counts have no limit at either end: -3 and -2 add up to a min of -5, and 40
// and 60 to a max of 100.
TEST(SpawnLevelController, CountsAddWithoutBounds) {
    struct Case {
        TrapGroups group;
        std::int32_t* min;
        std::int32_t* max;
    };
    LevelWorld world;
    TrapCounter& traps = world.levels.trapCounter;
    ItemCounter& items = world.levels.itemCounter;
    // The pointers lead into the controller's own records. They stay valid while the loop resets
    // those records, because assigning {} overwrites them in place.
    const Case cases[] = {
        {TrapGroups::onScreenTraps, &traps.minOnScreenTraps, &traps.maxOnScreenTraps},
        {TrapGroups::offScreenTraps, &traps.minOffScreenTraps, &traps.maxOffScreenTraps},
        {TrapGroups::staticTraps, &traps.minStaticTraps, &traps.maxStaticTraps},
        {TrapGroups::none, &items.minItems, &items.maxItems},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.group));
        traps = {};
        items = {};
        world.levels.ConfigTrapsAndItemsCount(c.group, -3, 40);
        world.levels.ConfigTrapsAndItemsCount(c.group, -2, 60);
        EXPECT_EQ(*c.min, -5);
        EXPECT_EQ(*c.max, 100);
        *c.min = 0;
        *c.max = 0;
        // The two counts under test were just put back to 0, so the whole record must now equal a
        // fresh one. Anything else means the call also wrote to another group.
        EXPECT_EQ(traps, TrapCounter{}) << "no other group changed";
        EXPECT_EQ(items, ItemCounter{});
    }
}
