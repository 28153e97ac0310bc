/*
 * Supplies what the trap kinds share: the contact rule, range tests against the camera, the white
 * hit flash and a per-frame movement loop. RestartMove keeps one Move routine per trap, and Move
 * calls the kind's MoveStep until the object goes inactive, which HideWhenLeftBehind can bring
 * about. The flash code shares a routine handle and a highlighted flag, so changes to the flash
 * should go through SetFlash.
 */
#include "traps/TrapObject.h"

#include "core/FX_Assets.h"
#include "core/GameController.h"
#include "core/PoolManager.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "player/Player.h"

namespace QuorvexAstronaut::NS_Traps {

using NS_Core::NS_Singleton::FXAudioController;
using NS_Core::NS_Singleton::GameController;

void TrapObject::Awake() {
    mainCam = Platform::Camera::main();
    screenWidthHalf = GameController::ScreenWidth() * 0.5f;
}

// Clearing first keeps a repeated call on reuse from doubling the list. Without a positionsParent
// the list stays empty, so movement code has to cope with having no points.
void TrapObject::PopulateMovePoints() {
    movePointsTransforms.clear();
    if (positionsParent == nullptr) {
        return;
    }
    const Platform::Transform& parent = positionsParent->transform();
    for (int i = 0; i < parent.childCount(); ++i) {
        movePointsTransforms.push_back(parent.GetChild(i));
    }
}

void TrapObject::CheckPlayerCollision(NS_Player::Player* player, const std::function<void()>& afterCollision,
                                      const std::function<void()>& effects) {
    // The two callbacks swap places in this call. They have the same type, so a mix-up would still
    // compile.
    NS_Player::Player::HazardContact(player, transform().position().x, backPushSpeed, effects,
                                     afterCollision);
}

void TrapObject::CheckBounds(const std::function<void()>& offBoundsAction) {
    const Platform::Vector3 p = transform().position();
    const float camX = CameraX();
    const float w = GameController::ScreenWidth();
    const float h = GameController::ScreenHeight();
    // The x limits follow the camera, the y limits do not. With the camera at 100 and a width of
    // 20, the action runs at x 120 or more and 80 or less, and again on each call while the trap
    // stays outside.
    if (p.x >= camX + w || p.x <= camX - w || p.y >= h || p.y <= -h) {
        if (offBoundsAction) {
            offBoundsAction();
        }
    }
}

void TrapObject::OnObjectReuse() {}

void TrapObject::FlashMaterial(int numTimes, float delay) {
    if (IsRoutineRunning(m_flashDurationEnumerator) && gameObject().activeInHierarchy()) {
        StopRoutine(m_flashDurationEnumerator);
    }
    // The handle is dropped even if no new flash starts, so it can't refer to an earlier one.
    m_flashDurationEnumerator = {};
    if (gameObject().activeInHierarchy()) {
        m_flashDurationEnumerator = StartRoutine(FlashRoutine(numTimes, delay));
    }
}

bool TrapObject::CanVibrate() const {
    return transform().position().x < CameraX() + GameController::ScreenWidth() * 0.5f + 1;
}

bool TrapObject::CanTakeDamage() const {
    return transform().position().x < CameraX() + GameController::ScreenWidth();
}

void TrapObject::SetFlash(bool white) {
    // The flag mirrors what was last written to the sprite, so repeated requests cost nothing.
    // Without a sprite it stays unchanged.
    if (m_isHighlighted == white || spriteRenderer == nullptr) {
        return;
    }
    spriteRenderer->flash = white ? flashAmount : 0;
    m_isHighlighted = white;
}

void TrapObject::StopFlashing() {
    if (IsRoutineRunning(m_flashDurationEnumerator)) {
        StopRoutine(m_flashDurationEnumerator);
    }
    m_flashDurationEnumerator = {};
    // A blink stopped halfway can leave the sprite white, so the dark state is restored after the
    // stop.
    SetFlash(false);
}

float TrapObject::CameraX() const {
    const Platform::Camera* cam = mainCam != nullptr ? mainCam : Platform::Camera::main();
    return cam != nullptr ? cam->transform().position().x : 0;
}

void TrapObject::HideWhenLeftBehind(Platform::GameObject& target) {
    if (!CheckTimeForUpdate(kBoundsCheckInterval)) {
        return;
    }
    // With the camera at 100 and a width of 20, the limit is 100 - 20 - 3 = 77.
    if (transform().position().x <= CameraX() - GameController::ScreenWidth() - kBehindMargin) {
        target.SetActive(false);
    }
}

Platform::Routine TrapObject::Move() {
    while (gameObject().activeInHierarchy()) {
        MoveStep();
        co_await Platform::NextFrame{};
    }
}

// Two loops alive at once would run MoveStep twice a frame, so the old one ends before the new one
// starts.
void TrapObject::RestartMove() {
    if (IsRoutineRunning(moveRoutine)) {
        StopRoutine(moveRoutine);
    }
    moveRoutine = StartRoutine(Move());
}

void TrapObject::SpawnEffect(const Platform::ObjectTemplate& effect, Platform::Vector2 position) {
    if (auto* pools = NS_Core::NS_Singleton::PoolManager::controller) {
        pools->ReuseObject(effect, {position.x, position.y, 0}, 0);
    }
}

Platform::Routine TrapObject::FlashRoutine(int numTimes, float delay) {
    SetFlash(false);
    if (delay > 0) {
        co_await Platform::Seconds{delay};
    }
    // Each pass flips the state from dark: numTimes 2 gives white, dark, white, dark, which at a
    // FlashRate of 0.05 takes 0.2 seconds after the delay.
    for (int i = 0; i < 2 * numTimes; ++i) {
        SetFlash(!m_isHighlighted);
        co_await Platform::Seconds{FlashRate};
    }
    SetFlash(false);
}

} // namespace QuorvexAstronaut::NS_Traps
