#include "player/TouchController.h"

#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/TouchEvents.h"
#include "core/UIEvents.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::GameEvents;
using NS_Events::TouchEvents;
using NS_Events::UIEvents;
using Platform::TouchPhase;

void TouchController::Awake() {
    ConfigSingleton(this);
    mainCam = Platform::Camera::main();
}

void TouchController::OnEnable() {
    UIEvents::OnClickPause.Add<&TouchController::DisableTouchInput>(this);
    UIEvents::OnClickQuitGame.Add<&TouchController::DisableTouchInput>(this);
    UIEvents::OnClickStartButton.Add<&TouchController::DisableTouchInput>(this);
    GameEvents::OnGameOver.Add<&TouchController::DisableTouchInput>(this);
    GameEvents::OnContinue.Add<&TouchController::DisableTouchInput>(this);
}

void TouchController::Update() {
    const GameController* game = GameController::controller;
    if (game == nullptr || game->isGamePaused || !game->hasStarted || Platform::Input::touchCount() == 0) {
        return;
    }
    if (mainCam == nullptr) {
        // The camera may be created after this controller in a scene.
        mainCam = Platform::Camera::main();
        if (mainCam == nullptr) {
            return;
        }
    }
    touchCount = std::min(Platform::Input::touchCount(), 2);
    for (int i = 0; i < touchCount; ++i) {
        const Platform::Touch touch = Platform::Input::GetTouch(i);
        const Platform::Vector2 world =
            Platform::ToVector2(mainCam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0}));
        const float cameraX = CameraX();
        if (world.x < cameraX) {
            leftTouch = touch;
            leftTouchPosition = world;
            lastLeftTouchPosDifference = cameraX - world.x;
            // A fire finger that slid across the middle no longer fires.
            if (rightTouch.fingerId == touch.fingerId) {
                rightTouch.phase = TouchPhase::Ended;
            }
        } else {
            rightTouch = touch;
            rightTouchPosition = world;
            // A movement finger that slid across the middle ends the thrust now; its stored
            // record would otherwise stay held for good.
            if (leftTouch.fingerId == touch.fingerId) {
                leftTouch.phase = TouchPhase::Ended;
            }
        }
        // Both sides act for every touch, the untouched side on its last stored record.
        LeftTouchActions();
        RightTouchActions();
    }
}

void TouchController::OnDisable() {
    UIEvents::OnClickPause.Remove<&TouchController::DisableTouchInput>(this);
    UIEvents::OnClickQuitGame.Remove<&TouchController::DisableTouchInput>(this);
    UIEvents::OnClickStartButton.Remove<&TouchController::DisableTouchInput>(this);
    GameEvents::OnGameOver.Remove<&TouchController::DisableTouchInput>(this);
    GameEvents::OnContinue.Remove<&TouchController::DisableTouchInput>(this);
}

void TouchController::DisableTouchInput() {
    const auto held = [](const Platform::Touch& touch) {
        return touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled;
    };
    const bool moving = held(leftTouch);
    const bool firing = held(rightTouch);
    leftTouch.phase = TouchPhase::Ended;
    rightTouch.phase = TouchPhase::Ended;
    // The finger may be lifted while no touches are read (paused, frozen): the jetpack and the
    // guns stop now, so play never goes on with a thrust or a fire nobody holds. A finger still
    // down when play goes on starts them again.
    if (moving) {
        TouchEvents::RaiseOnTouchMovementEndedOrCanceled();
    }
    if (firing) {
        TouchEvents::RaiseOnTouchOtherFire();
    }
}

void TouchController::CheckTouchSides() {
    const float cameraX = CameraX();
    if (leftTouchPosition.x >= cameraX) {
        leftTouch.phase = TouchPhase::Ended;
        TouchEvents::RaiseOnTouchMovementEndedOrCanceled();
    }
    if (rightTouchPosition.x < cameraX) {
        rightTouch.phase = TouchPhase::Ended;
        TouchEvents::RaiseOnTouchOtherFire();
    }
}

float TouchController::CameraX() const {
    return mainCam != nullptr ? mainCam->transform().position().x : 0;
}

void TouchController::LeftTouchActions() {
    if (leftTouchPosition.x >= CameraX()) {
        TouchEvents::RaiseOnTouchMovementEndedOrCanceled();
        return;
    }
    switch (leftTouch.phase) {
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        TouchEvents::RaiseOnTouchMovementMovedOrStationary();
        break;
    case TouchPhase::Began:
        TouchEvents::RaiseOnTouchMovementBegan();
        break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
        TouchEvents::RaiseOnTouchMovementEndedOrCanceled();
        break;
    }
}

void TouchController::RightTouchActions() {
    const bool held = rightTouch.phase == TouchPhase::Began || rightTouch.phase == TouchPhase::Stationary ||
                      rightTouch.phase == TouchPhase::Moved;
    if (rightTouchPosition.x >= CameraX() && held) {
        TouchEvents::RaiseOnTouchBeganOrStationaryFire();
    } else {
        TouchEvents::RaiseOnTouchOtherFire();
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
