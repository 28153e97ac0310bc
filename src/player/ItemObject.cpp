/*
 * Carries a pickup from reuse to its disappearance. Reuse starts a routine that polls the camera
 * distance; a touch goes through `PickUp`, which stores the toucher's item stack before calling
 * the kind's `AddToTimeAndCounter` and `PlayFX`. Those overrides can in turn rely on `AddCharge`
 * and `PlayPickupFX`.
 */
#include "player/ItemObject.h"

#include "backend/TutorialChecksInfo.h"
#include "core/GameController.h"
#include "core/PoolManager.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "player/ItemFunctioning.h"
#include "player/StackItemButtonElements.h"
#include "spawning/TutorialController.h"

namespace QuorvexAstronaut::NS_Items {

using NS_Core::NS_Singleton::FXAudioController;
using NS_Core::NS_Singleton::GameController;

void ItemObject::Awake() {
    mainCam = Platform::Camera::main();
}

void ItemObject::OnObjectReuse() {
    if (IsRoutineRunning(boundsRoutine)) {
        StopRoutine(boundsRoutine);
    }
    boundsRoutine = StartRoutine(CheckObjectBounds());
}

Platform::Routine ItemObject::CheckObjectBounds() {
    while (gameObject().activeInHierarchy()) {
        CheckBounds();
        co_await Platform::NextFrame{};
    }
}

void ItemObject::CheckBounds() {
    if (!CheckTimeForUpdate(kBoundsCheckInterval)) {
        return;
    }
    const float screenWidth = GameController::ScreenWidth();
    // With the camera at x = 100 and a view 20 wide, the pickup hides at x = 87 or less: 100 - 10
    // - 3.
    if (transform().position().x <= CameraX() - screenWidth * 0.5f - kBehindMargin) {
        gameObject().SetActive(false);
    }
}

void ItemObject::PickUp(Platform::Collider2D& other, TutorialFlag firstTimeFlag) {
    // Overwritten on each touch, even with nullptr; the early return below is what lets the kinds'
    // effects dereference it unchecked.
    itemFunctioning = other.gameObject().GetComponent<NS_Player::ItemFunctioning>();
    if (itemFunctioning == nullptr) {
        return;
    }
    GameController* game = GameController::controller;
    if (game == nullptr || game->isGameOver || game->isGamePaused) {
        return;
    }
    if (auto* tutorial = NS_Core::NS_Singleton::TutorialController::controller) {
        tutorial->ShowOverlayOnce(firstTimeFlag, itemType, tutorialText);
    }
    AddToTimeAndCounter();
    PlayFX();
    gameObject().SetActive(false);
}

void ItemObject::AddCharge(NS_Core::StackItemButtonElements& entry, float maxTime) {
    const GameController* game = GameController::controller;
    // The lower of the two limits wins: with 3 slots on the entry and 5 on the stack, a charge is
    // added at counter 2 and refused at 3. `PickUp` still plays the effects and hides the pickup
    // after a refusal.
    if (entry.counter >= static_cast<float>(entry.maxSlots) ||
        (game != nullptr && entry.counter >= static_cast<float>(game->itemStackMaxSlots))) {
        return;
    }
    entry.counter += 1;
    entry.stackedTime += maxTime;
    entry.UpdateStackedTimeForOneUse();
    entry.UpdateButton();
}

void ItemObject::PlayPickupFX(SoundField sound, BurstField burst) const {
    FXAudioController::Play(sound);
    auto* pools = NS_Core::NS_Singleton::PoolManager::controller;
    // Without the assets or the pools the burst is skipped, but the sound has already been
    // requested.
    if (NS_Core::FX_Assets* fx = NS_Core::FX_Assets::Controller(); fx != nullptr && pools != nullptr) {
        pools->ReuseObject(fx->*burst, transform().position(), 0);
    }
}

float ItemObject::CameraX() const {
    const Platform::Camera* cam = mainCam != nullptr ? mainCam : Platform::Camera::main();
    return cam != nullptr ? cam->transform().position().x : 0;
}

} // namespace QuorvexAstronaut::NS_Items
