/*
 * Filters what the shield touches, then kills it, shakes the camera and checks achievements.
 */
#include "player/ShieldActive.h"

#include "meta/AchievementNames.h"
#include "platform/scene/GameObject.h"
#include "player/Bullet.h"
#include "traps/IDestroyable.h"

namespace QuorvexAstronaut::NS_Items {

void ShieldActive::CollisionConfig(Platform::GameObject& other) {
    auto* destroyable = other.GetComponent<NS_Traps::IDestroyable>();
    if (destroyable == nullptr) {
        return;
    }
    const auto* bullet = other.GetComponent<NS_PlayerAssets::Bullet>();
    // A destroyable with no Bullet component passes this test and dies; among bullets, just the
    // enemyBullet type does.
    if (bullet != nullptr && bullet->bulletType != NS_PlayerAssets::enemyBullet) {
        return;
    }
    destroyable->Die(true);
    ShakeCamera();
    CheckAchievement(NS_Core::NoMatch);
}

} // namespace QuorvexAstronaut::NS_Items
