#pragma once

#include "scene/SceneTuning.h"

namespace Platform {
class SpriteLibrary;
}

namespace QuorvexAstronaut::NS_Core {
class TrapAssets;
}

namespace QuorvexAstronaut::Scene {

/// Fills every trap template of the registry: names carrying the words placement reads, art,
/// colliders that follow the art, bodies and values from the tuning. The sprite library outlives
/// the templates. `halfHeight`: half the visible height, world units.
void BuildTrapTemplates(NS_Core::TrapAssets& traps, const TrapsTuning& tuning, const SpawningTuning& spawning,
                        float halfHeight, Platform::SpriteLibrary& sprites);

} // namespace QuorvexAstronaut::Scene
