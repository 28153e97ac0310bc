#pragma once

#include "core/Singleton.h"
#include "spawning/ItemCounter.h"
#include "spawning/SpawningDelays.h"
#include "spawning/TrapCounter.h"
#include "traps/TrapGroups.h"

namespace QuorvexAstronaut {

/// The live spawn records of a run and the difficulty table that changes them. The run
/// controller applies level k at k times its level distance; the spawner puts the starting
/// records back at the end of every run, so every run climbs the same table.
class SpawnLevelController : public NS_Core::NS_Singleton::Singleton<SpawnLevelController> {
public:
    static constexpr int kLastLevel = 7;

    static SpawnLevelController* Controller() { return controller; }

    /// Applies difficulty level `rateCounter` (1 to 7, each once per run); any other value
    /// changes nothing.
    virtual void SpawningRulesByRateCounter(int rateCounter);
    /// Adds the amounts to the group's four pauses (batch min, batch max, in-between min and
    /// max; the item pauses for `none`). A pause of 1 s or less takes no more changes.
    void ConfigDelays(NS_Traps::TrapGroups tg, float minDelay, float maxDelay, float minInBeetweenDelay,
                      float maxInBeetweenDelay);
    /// Adds the amounts to the group's min and max batch count, unbounded.
    void ConfigTrapsAndItemsCount(NS_Traps::TrapGroups tg, int minTrapCount, int maxTrapCount);

    NS_Core::TrapCounter trapCounter;
    NS_Core::ItemCounter itemCounter;
    NS_Core::SpawningDelays spawningDelays;
};

} // namespace QuorvexAstronaut
