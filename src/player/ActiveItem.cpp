/*
 * Routes both kinds of physics contact into the subclass's CollisionConfig and gives subclasses
 * shared helpers for the view, the camera shake and achievements. The helpers look up the game's
 * controllers on each call and do nothing, or return 0, when one is absent.
 */
#include "player/ActiveItem.h"

#include "core/CameraShake.h"
#include "core/GameController.h"
#include "meta/AchievementController.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Items {

namespace {

constexpr float kShakeIntensity = 3;
constexpr float kShakeSeconds = 0.25f;

} // namespace

void ActiveItem::Awake() {
    // A subclass that overrides Awake without calling this one leaves mainCam null; CameraX then
    // looks the camera up on every call.
    mainCam = Platform::Camera::main();
}

void ActiveItem::OnTriggerEnter2D(Platform::Collider2D& other) {
    CollisionConfig(other.gameObject());
}

void ActiveItem::OnCollisionEnter2D(const Platform::Collision2D& collision) {
    CollisionConfig(collision.gameObject());
}

float ActiveItem::CameraX() const {
    // The camera looked up here is not stored, so one that appears after Awake is still found.
    // Without one the view counts as centred on x = 0.
    const Platform::Camera* cam = mainCam != nullptr ? mainCam : Platform::Camera::main();
    return cam != nullptr ? cam->transform().position().x : 0;
}

float ActiveItem::ScreenWidthHalf() {
    const auto* game = NS_Core::NS_Singleton::GameController::controller;
    return game != nullptr ? game->screenWidth * 0.5f : 0;
}

void ActiveItem::ShakeCamera() {
    if (auto* shake = NS_Core::NS_Singleton::CameraShake::controller) {
        shake->StartShakeCamera(kShakeIntensity, kShakeSeconds);
    }
}

void ActiveItem::CheckAchievement(int id) {
    if (auto* achievements = NS_Core::NS_Singleton::AchievementController::controller) {
        achievements->CheckAchievements(id, true);
    }
}

} // namespace QuorvexAstronaut::NS_Items
