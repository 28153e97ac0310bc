#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The difficulty levels and spawn tables of a run. Until the tables are built it applies no
/// level: the run keeps its starting configuration.
class SpawnLevelController : public Singleton<SpawnLevelController> {
public:
    static SpawnLevelController* Controller() { return controller; }
    static void SetController(SpawnLevelController* value) { controller = value; }

    /// Applies difficulty level `rateCounter` (1 and up).
    virtual void SpawningRulesByRateCounter(int /*rateCounter*/) {}
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
