/*
 * Marks whose shot a Bullet is, which decides what it hits.
 */
#pragma once

namespace QuorvexAstronaut::NS_PlayerAssets {

enum BulletType : int { playerBullet = 0, enemyBullet = 1 };

} // namespace QuorvexAstronaut::NS_PlayerAssets
