#pragma once

#include "scene/SceneTuning.h"

namespace Platform {
class SpriteLibrary;
}

namespace QuorvexAstronaut::NS_Core {
class ItemAssets;
}

namespace QuorvexAstronaut::Scene {

/// Fills the pickup templates (power-up badges, the star bundle, the star), with the stars' worth
/// from the tuning. The sprite library outlives the templates.
void BuildPickupTemplates(NS_Core::ItemAssets& items, const ItemsTuning& tuning,
                          Platform::SpriteLibrary& sprites);

} // namespace QuorvexAstronaut::Scene
