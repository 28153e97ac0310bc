/*
 * Drives the guns with three flags and one looping routine. Fire touches set or clear isFire;
 * StartFire launches Fire, which takes the canFire lock, shoots until isFire clears and then gives
 * the lock back. breakFire stands above both: while it is set, StartFire does nothing. Knock-out
 * and quit shut firing down and stop the routines; the start and continue buttons reset breakFire
 * and canFire, start after a delay.
 */
#include "player/PlayerShooting.h"

#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/PlayerAssets.h"
#include "core/PoolManager.h"
#include "core/TouchEvents.h"
#include "core/UIEvents.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Player {

using NS_Core::NS_Singleton::FXAudioController;
using NS_Core::NS_Singleton::GameController;
using NS_Events::GameEvents;
using NS_Events::TouchEvents;
using NS_Events::UIEvents;

namespace {

bool RunOver() {
    const GameController* game = GameController::controller;
    return game == nullptr || game->isGameOver;
}

} // namespace

void PlayerShooting::OnEnable() {
    TouchEvents::OnTouchBeganOrStationaryFire.Add<&PlayerShooting::StartFire>(this);
    TouchEvents::OnTouchOtherFire.Add<&PlayerShooting::StopFire>(this);
    UIEvents::OnClickStartButton.Add<&PlayerShooting::EnablePlayerShootingAfter>(this);
    UIEvents::OnClickContinueButton.Add<&PlayerShooting::EnablePlayerShootingConfig>(this);
    GameEvents::OnContinue.Add<&PlayerShooting::DisablePlayerShooting>(this);
    GameEvents::OnGameOver.Add<&PlayerShooting::DisablePlayerShooting>(this);
    UIEvents::OnClickQuitGame.Add<&PlayerShooting::DisablePlayerShooting>(this);
}

void PlayerShooting::Start() {
    mainCam = Platform::Camera::main();
    canons.clear();
    if (cannonParent != nullptr) {
        const Platform::Transform& parent = cannonParent->transform();
        // Child order decides the layout: index 2 is the gun Fire uses, and children past the
        // fifth are ignored.
        for (int i = 0; i < parent.childCount() && i < kMostGuns; ++i) {
            canons.push_back(parent.GetChild(i));
        }
    }
    if (static_cast<int>(canons.size()) <= kMiddleGun) {
        Platform::Log::Error("shooting: {0} guns; normal fire needs at least three",
                             static_cast<int>(canons.size()));
    }
}

void PlayerShooting::OnDisable() {
    TouchEvents::OnTouchBeganOrStationaryFire.Remove<&PlayerShooting::StartFire>(this);
    TouchEvents::OnTouchOtherFire.Remove<&PlayerShooting::StopFire>(this);
    UIEvents::OnClickStartButton.Remove<&PlayerShooting::EnablePlayerShootingAfter>(this);
    UIEvents::OnClickContinueButton.Remove<&PlayerShooting::EnablePlayerShootingConfig>(this);
    GameEvents::OnContinue.Remove<&PlayerShooting::DisablePlayerShooting>(this);
    GameEvents::OnGameOver.Remove<&PlayerShooting::DisablePlayerShooting>(this);
    UIEvents::OnClickQuitGame.Remove<&PlayerShooting::DisablePlayerShooting>(this);
}

// breakFire is not lifted here; it holds until EnablePlayerShootingConfig, the delayed enable or
// SetBreakFire clears it. A Fire loop still in its wait ends on its next pass because isFire is
// clear.
void PlayerShooting::FireBarrage() {
    breakFire = true;
    canFire = false;
    isFire = false;
    for (Platform::Transform* gun : canons) {
        ShootFrom(*gun);
    }
    if (muzzleFX != nullptr) {
        muzzleFX->Play();
    }
}

void PlayerShooting::StartFire() {
    if (breakFire) {
        return;
    }
    // Set before the routine starts, since Fire gives the lock straight back when it finds isFire
    // clear.
    isFire = true;
    // Asked every frame while the touch is held; a routine that finds the lock taken ends at once.
    fireCo = StartRoutine(Fire());
}

void PlayerShooting::StopFire() {
    isFire = false;
}

void PlayerShooting::EnablePlayerShootingAfter() {
    StartRoutine(EnableAfterDelay());
}

void PlayerShooting::EnablePlayerShootingConfig() {
    breakFire = false;
    canFire = true;
}

void PlayerShooting::DisablePlayerShooting() {
    isFire = false;
    breakFire = true;
    canFire = false;
    const bool wasFiring = static_cast<bool>(fireCo);
    // All routines are stopped, not just fireCo: that handle may belong to a later request that
    // ended at once, and a pending EnableAfterDelay must not reopen fire after a quit.
    StopAllRoutines();
    if (wasFiring) {
        fireCo = {};
        if (muzzleFX != nullptr) {
            muzzleFX->Stop();
        }
    }
}

// Shots stay at least kFireInterval apart even with quick taps. After a shot at 0 s and a release
// at 0.03 s, the loop still holds the lock until 0.1 s; then it sees isFire clear and sets
// canFire. A new touch before that simply keeps the same loop going.
Platform::Routine PlayerShooting::Fire() {
    if (!canFire || RunOver()) {
        co_return;
    }
    canFire = false;
    while (true) {
        if (!RunOver() && isFire && static_cast<int>(canons.size()) > kMiddleGun) {
            FXAudioController::Play(&FXAudioController::FxPool::fire);
            if (muzzleFX != nullptr) {
                muzzleFX->Play();
            }
            ShootFrom(*canons[kMiddleGun]);
            co_await Platform::Seconds{kFireInterval};
        } else {
            canFire = true;
            co_await Platform::Seconds{kFireInterval};
            co_return;
        }
    }
}

Platform::Routine PlayerShooting::EnableAfterDelay() {
    co_await Platform::Seconds{playerShootingStartDelay};
    breakFire = false;
    canFire = true;
    Platform::Log::Info("fire enabled");
}

// Without assets or a pool no bullet appears, though the callers still play their effects.
void PlayerShooting::ShootFrom(Platform::Transform& gun) {
    const NS_Core::PlayerAssets* assets = NS_Core::PlayerAssets::controller;
    auto* pools = NS_Core::NS_Singleton::PoolManager::controller;
    if (assets != nullptr && pools != nullptr) {
        pools->ReuseObject(assets->bulletPrefab, gun.position(), gun.rotation());
    }
}

} // namespace QuorvexAstronaut::NS_Player
