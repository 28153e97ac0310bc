/*
 * Flies one rocket along a path and detonates it at the end. Activation starts everything:
 * OnEnable puts the last path back, picks and detaches a new one and starts Fly, which moves by
 * distance each frame until CheckExplosion triggers Explode. Explode destroys what is in view,
 * frees the button and switches the holder off, so that activating the holder again launches the
 * next rocket.
 */
#include "player/Rocket.h"

#include "core/CameraShake.h"
#include "core/FXAudioController.h"
#include "core/FX_Assets.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/PoolManager.h"
#include "core/TimeController.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"
#include "player/ItemFunctioning.h"
#include "spawning/TutorialController.h"
#include "traps/IDestroyable.h"

namespace QuorvexAstronaut::NS_PlayerAssets {

using NS_Core::NS_Singleton::GameController;

namespace {

/// The explosion's reach: a square this wide around the camera, then only what is at most this
/// margin beyond the visible area.
constexpr float kBlastBox = 50;
constexpr float kBlastMargin = 3;

} // namespace

void Rocket::OnEnable() {
    mainCam = Platform::Camera::main();
    dstTravelled = 0;
    rocketExploded = false;
    // Fly checks for the path's end before its first move, so a position left from the last launch
    // could set off the explosion at once.
    transform().SetPosition({0, 0, 0});
    Platform::Transform* holder = transform().parent();
    // The last path is still active and detached from the holder, as Explode leaves it so. On the
    // first launch this merely puts the path at the initial index to rest.
    if (pathIndex >= 0 && pathIndex < static_cast<int>(pathCreator.size()) &&
        pathCreator[pathIndex] != nullptr) {
        Platform::GameObject& used = pathCreator[pathIndex]->gameObject();
        used.SetActive(false);
        used.transform().SetParent(holder, false);
        used.transform().SetLocalPosition({kPathRestX, 0, 0});
    }
    // Fly and CheckExplosion index the list without a check, so no flight may start when it is
    // empty.
    if (pathCreator.empty()) {
        return;
    }
    pathIndex = Platform::Random::Range(0, static_cast<int>(pathCreator.size()));
    if (Platform::PathObject* path = pathCreator[pathIndex]) {
        path->gameObject().SetActive(true);
        // Fixed in the world where it was launched, while the player flies on.
        path->transform().SetParent(nullptr, true);
    }
    StartRoutine(Fly());
}

Platform::Routine Rocket::Fly() {
    while (gameObject().activeInHierarchy()) {
        if (CheckExplosion()) {
            co_return;
        }
        dstTravelled += moveSpeed * Platform::Time::deltaTime();
        if (Platform::PathObject* path = pathCreator[pathIndex]) {
            transform().SetPosition(path->WorldPointAtDistance(dstTravelled, end));
            transform().SetRotation(path->WorldRotationAtDistance(dstTravelled, end));
        }
        co_await Platform::NextFrame{};
    }
}

// Compares x alone. With a last point at x 20 and the holder's parent at x 100, the rocket
// explodes from x 120 on. A missing path or one without points has no end to pass, and back() on
// an empty list would be undefined.
bool Rocket::CheckExplosion() {
    const Platform::PathObject* path = pathCreator[pathIndex];
    if (path == nullptr || path->path().points().empty()) {
        return false;
    }
    // The path's last point in its own coordinates, measured from the holder's parent.
    const Platform::Transform* holder = transform().parent();
    const Platform::Transform* base = holder != nullptr ? holder->parent() : nullptr;
    const float baseX = base != nullptr ? base->position().x : 0;
    if (transform().position().x < path->path().points().back().x + baseX) {
        return false;
    }
    Explode();
    return true;
}

void Rocket::Explode() {
    GameController* game = GameController::controller;
    const Platform::Camera* cam = mainCam != nullptr ? mainCam : Platform::Camera::main();
    const Platform::Vector3 camAt = cam != nullptr ? cam->transform().position() : Platform::Vector3{};
    // The box reaches 25 units to each side of the camera, and r has 60 slots, which bounds how
    // many colliders one blast can handle.
    const int hits = Platform::Physics2D::OverlapBoxNonAlloc({camAt.x, camAt.y}, {kBlastBox, kBlastBox}, 0, r,
                                                             trapsAndBullets);
    if (!rocketExploded) {
        const Platform::Vector3 at = transform().position();
        auto* pools = NS_Core::NS_Singleton::PoolManager::controller;
        if (NS_Core::FX_Assets* fx = NS_Core::FX_Assets::Controller(); fx != nullptr && pools != nullptr) {
            pools->ReuseObject(fx->rocketExplosionFX, {at.x, at.y, 0});
        }
        NS_Core::NS_Singleton::FXAudioController::Play(
            &NS_Core::NS_Singleton::FXAudioController::FxPool::rocketExplosion);
        rocketExploded = true;
    }
    if (auto* shake = NS_Core::NS_Singleton::CameraShake::controller) {
        shake->StartShakeCamera(3, 0.25f);
    }
    const float w = GameController::ScreenWidth();
    const float h = GameController::ScreenHeight();
    for (int i = 0; i < hits; ++i) {
        Platform::GameObject& object = r[static_cast<std::size_t>(i)]->gameObject();
        const Platform::Vector3 p = object.transform().position();
        // Here w and h act as distances from the centre to the edge. With the camera at x 100 and
        // w 9, objects from x 88 to 112 are hit; with h 5 the y range is -8 to 8, measured from
        // world y 0.
        if (p.x < camAt.x - w - kBlastMargin || p.x > camAt.x + w + kBlastMargin || p.y < -kBlastMargin - h ||
            p.y > h + kBlastMargin) {
            continue;
        }
        Platform::Log::Info("hits {0} rocked explosion: {1}", hits, object.name());
        if (auto* target = object.GetComponent<NS_Traps::IDestroyable>()) {
            target->Die(true);
        }
    }
    const auto* tutorial = NS_Core::NS_Singleton::TutorialController::controller;
    if (slowTimeOnExplode && game != nullptr && !game->isGameOver &&
        (tutorial == nullptr || !tutorial->isTutorialCurrentlyOn)) {
        NS_Events::GameEvents::RaiseOnDisablePauseButton();
        if (auto* time = NS_Core::NS_Singleton::TimeController::controller) {
            time->SlowWholeGameBriefly();
        }
    }
    if (itemFunctioning != nullptr) {
        NS_Core::StackItemButtonElements& entry = itemFunctioning->rocketButton;
        entry.isActive = false;
        entry.UpdateStackedTimeForOneUse();
        entry.UpdateButton();
        // Written after UpdateButton so that the full fill is what remains.
        if (entry.fillImage != nullptr) {
            entry.fillImage->fillAmount = 1;
        }
    }
    // Comes last because it also deactivates this rocket, which is the holder's child. The path
    // stays in the world until the next OnEnable takes it back.
    if (Platform::Transform* holder = transform().parent()) {
        holder->gameObject().SetActive(false);
    }
}

} // namespace QuorvexAstronaut::NS_PlayerAssets
