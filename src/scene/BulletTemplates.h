#pragma once

#include "scene/SceneTuning.h"

namespace Platform {
class SpriteLibrary;
}

namespace QuorvexAstronaut::NS_Core {
class PlayerAssets;
}

namespace QuorvexAstronaut::Scene {

/// Fills the player's bullet template: a cyan bolt with a short trail, its speed and damage from
/// the tuning. The sprite library outlives the template.
void BuildBulletTemplate(NS_Core::PlayerAssets& player, const ItemsTuning& tuning,
                         Platform::SpriteLibrary& sprites);

} // namespace QuorvexAstronaut::Scene
