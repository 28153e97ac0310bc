#pragma once

namespace Platform {
class SpriteLibrary;
}

namespace QuorvexAstronaut::NS_Core {
class ItemAssets;
class PlayerAssets;
} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::Scene {

/// Fills the pickup templates (power-up badges, the star bundle, the star) and the player's
/// bullet. The sprite library outlives the templates.
void BuildPickupTemplates(NS_Core::ItemAssets& items, NS_Core::PlayerAssets& player, Platform::SpriteLibrary& sprites);

} // namespace QuorvexAstronaut::Scene
