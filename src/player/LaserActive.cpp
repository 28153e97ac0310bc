#include "player/LaserActive.h"

#include "meta/AchievementNames.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/scene/GameObject.h"
#include "player/Bullet.h"
#include "traps/IDestroyable.h"

namespace QuorvexAstronaut::NS_Items {

void LaserActive::OnTriggerEnter2D(Platform::Collider2D& other) {
    CollisionConfig(other.gameObject());
}

// The beam is long: what enters it beyond the view's right edge dies only once it has come into
// view, so the stay and the exit are checked as well.
void LaserActive::OnTriggerStay2D(Platform::Collider2D& other) {
    CollisionConfig(other.gameObject());
}

void LaserActive::OnTriggerExit2D(Platform::Collider2D& other) {
    CollisionConfig(other.gameObject());
}

void LaserActive::OnCollisionEnter2D(const Platform::Collision2D& collision) {
    CollisionConfig(collision.gameObject());
}

void LaserActive::CollisionConfig(Platform::GameObject& other) {
    auto* destroyable = other.GetComponent<NS_Traps::IDestroyable>();
    if (destroyable == nullptr || other.transform().position().x > CameraX() + ScreenWidthHalf()) {
        return;
    }
    if (auto* bullet = other.GetComponent<NS_PlayerAssets::Bullet>();
        bullet != nullptr && bullet->bulletType == NS_PlayerAssets::enemyBullet) {
        bullet->Die(false);
        ShakeCamera();
        CheckAchievement(NS_Core::MahLaser);
        return;
    }
    ShakeCamera();
    destroyable->Die(true);
}

} // namespace QuorvexAstronaut::NS_Items
