/*
 * Raises the difficulty of a run step by step by editing the records the spawner draws from.
 * SpawningRulesByRateCounter picks the changes of one level and hands them to ConfigDelays, which
 * shortens pauses, and to ConfigTrapsAndItemsCount, which enlarges batches. The changes add to
 * whatever the records hold, so a level applied twice counts twice, and the starting records must
 * be back in place before the next run climbs the table.
 */
#include "spawning/SpawnLevelController.h"

namespace QuorvexAstronaut {

using NS_Traps::TrapGroups;

namespace {

/// A pause shrinks only while it is above 1 s; the table's amounts are never positive.
void Shrink(float& field, float amount) {
    // The test looks at the value before the change, so the last step may land below 1: 1.5 with
    // -1 becomes 0.5 and then stays there. A step of at most 1 keeps the pause above zero; a
    // larger one in the table could make it negative.
    if (field > 1) {
        field += amount;
    }
}

} // namespace

// Over all seven levels the on-screen counts gain 7 on both bounds, the off-screen ones 2 and 7,
// the static ones 3 and 3. Level 1 lifts the on-screen minimum alone, so the starting maximum must
// be at least one above the minimum for the range to stay in order.
void SpawnLevelController::SpawningRulesByRateCounter(int rateCounter) {
    switch (rateCounter) {
    case 1:
        ConfigDelays(TrapGroups::none, -1, -1, -0.5f, -0.5f);
        ConfigDelays(TrapGroups::staticTraps, -1, -0.5f, 0, 0);
        ConfigDelays(TrapGroups::offScreenTraps, -1, -1, 0, -0.5f);
        ConfigTrapsAndItemsCount(TrapGroups::onScreenTraps, 1, 0);
        ConfigTrapsAndItemsCount(TrapGroups::offScreenTraps, 0, 1);
        ConfigTrapsAndItemsCount(TrapGroups::staticTraps, 0, 1);
        break;
    case 2:
        ConfigDelays(TrapGroups::none, -1, -1, -0.5f, -0.5f);
        ConfigDelays(TrapGroups::staticTraps, -1, -0.5f, 0, 0);
        ConfigDelays(TrapGroups::offScreenTraps, -1, -1, -1, -1);
        ConfigTrapsAndItemsCount(TrapGroups::onScreenTraps, 0, 1);
        break;
    case 3:
        ConfigDelays(TrapGroups::none, -1, -1, -0.5f, -0.5f);
        ConfigDelays(TrapGroups::staticTraps, 0, -1, 0, 0);
        ConfigDelays(TrapGroups::onScreenTraps, 0, 0, -1, -1);
        ConfigTrapsAndItemsCount(TrapGroups::onScreenTraps, 1, 1);
        break;
    case 4:
        ConfigDelays(TrapGroups::none, -1, -1, 0, 0);
        ConfigDelays(TrapGroups::offScreenTraps, -0.5f, -0.5f, -0.5f, -0.5f);
        ConfigTrapsAndItemsCount(TrapGroups::onScreenTraps, 1, 1);
        ConfigTrapsAndItemsCount(TrapGroups::offScreenTraps, 0, 1);
        ConfigTrapsAndItemsCount(TrapGroups::staticTraps, 0, 1);
        break;
    case 5:
        ConfigDelays(TrapGroups::none, 0, -1, 0, 0);
        ConfigTrapsAndItemsCount(TrapGroups::onScreenTraps, 1, 0);
        ConfigTrapsAndItemsCount(TrapGroups::offScreenTraps, 0, 1);
        ConfigTrapsAndItemsCount(TrapGroups::staticTraps, 1, 0);
        break;
    case 6:
        ConfigDelays(TrapGroups::offScreenTraps, -0.5f, -0.5f, 0, 0);
        ConfigTrapsAndItemsCount(TrapGroups::onScreenTraps, 2, 2);
        ConfigTrapsAndItemsCount(TrapGroups::offScreenTraps, 1, 2);
        ConfigTrapsAndItemsCount(TrapGroups::staticTraps, 1, 0);
        break;
    case 7:
        ConfigDelays(TrapGroups::offScreenTraps, -0.5f, -0.5f, 0, 0);
        ConfigDelays(TrapGroups::onScreenTraps, 0, -0.5f, 0, 0);
        ConfigTrapsAndItemsCount(TrapGroups::onScreenTraps, 1, 2);
        ConfigTrapsAndItemsCount(TrapGroups::offScreenTraps, 1, 2);
        ConfigTrapsAndItemsCount(TrapGroups::staticTraps, 1, 1);
        break;
    default:
        break;
    }
}

// Each of the four fields is tested by its own value, so one can stop shrinking while its
// neighbours go on. The spawner's item routine reads its pauses live, but its trap routines copied
// theirs at the start of the run.
void SpawnLevelController::ConfigDelays(TrapGroups tg, float minDelay, float maxDelay,
                                        float minInBeetweenDelay, float maxInBeetweenDelay) {
    NS_Core::SpawningDelays& d = spawningDelays;
    switch (tg) {
    case TrapGroups::onScreenTraps:
        Shrink(d.minSpawnDelayForOnScreenTraps, minDelay);
        Shrink(d.maxSpawnDelayForOnScreenTraps, maxDelay);
        Shrink(d.minInBetweenOnScreenTrapDelay, minInBeetweenDelay);
        Shrink(d.maxInBetweenOnScreenTrapDelay, maxInBeetweenDelay);
        break;
    case TrapGroups::offScreenTraps:
        Shrink(d.minSpawnDelayForOffScreenTraps, minDelay);
        Shrink(d.maxSpawnDelayForOffScreenTraps, maxDelay);
        Shrink(d.minInBetweenOffScreenTrapDelay, minInBeetweenDelay);
        Shrink(d.maxInBetweenOffScreenTrapDelay, maxInBeetweenDelay);
        break;
    case TrapGroups::staticTraps:
        Shrink(d.minSpawnDelayForStaticTraps, minDelay);
        Shrink(d.maxSpawnDelayForStaticTraps, maxDelay);
        Shrink(d.minInBetweenStaticScreenTrapDelay, minInBeetweenDelay);
        Shrink(d.maxInBetweenStaticScreenTrapDelay, maxInBeetweenDelay);
        break;
    case TrapGroups::none:
        Shrink(d.minItemSpawningDelay, minDelay);
        Shrink(d.maxItemSpawningDelay, maxDelay);
        Shrink(d.minInBetweenItemDelay, minInBeetweenDelay);
        Shrink(d.maxInBetweenItemDelay, maxInBeetweenDelay);
        break;
    }
}

// The spawner reads these counts anew for each batch, so a change shows in the next batch drawn.
// The table never passes `none` here, which leaves the item counts at their starting values.
void SpawnLevelController::ConfigTrapsAndItemsCount(TrapGroups tg, int minTrapCount, int maxTrapCount) {
    switch (tg) {
    case TrapGroups::onScreenTraps:
        trapCounter.minOnScreenTraps += minTrapCount;
        trapCounter.maxOnScreenTraps += maxTrapCount;
        break;
    case TrapGroups::offScreenTraps:
        trapCounter.minOffScreenTraps += minTrapCount;
        trapCounter.maxOffScreenTraps += maxTrapCount;
        break;
    case TrapGroups::staticTraps:
        trapCounter.minStaticTraps += minTrapCount;
        trapCounter.maxStaticTraps += maxTrapCount;
        break;
    case TrapGroups::none:
        itemCounter.minItems += minTrapCount;
        itemCounter.maxItems += maxTrapCount;
        break;
    }
}

} // namespace QuorvexAstronaut
