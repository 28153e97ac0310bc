#pragma once

#include "player/Bullet.h"
#include "player/Player.h"

namespace QuorvexAstronaut::Scene {

/// Physics layers of the scene's objects. Traps share the layer the blinking player passes
/// through, so a fresh continue is never knocked out by what it flies into.
inline constexpr int kTrapLayer = NS_Player::Player::kPassThroughLayer;
inline constexpr int kPickupLayer = 8;
inline constexpr int kEnemyBulletLayer = 9;
/// Player bullets do not damage what sits on this layer: their own, so a volley does not shoot
/// itself down (enemy bullets, elsewhere, can be shot).
inline constexpr int kPlayerBulletLayer = NS_PlayerAssets::Bullet::kUndamagedLayer;

/// Sorting orders of the field, back to front.
inline constexpr int kTrapOrder = 10;
inline constexpr int kPickupOrder = 12;

} // namespace QuorvexAstronaut::Scene
