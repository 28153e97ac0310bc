/*
 * Polls the first touch each frame, converts its screen point to world units and keeps a start and
 * a latest point. Once the two are far enough apart, the unit direction between them picks the tab
 * canvas's sorting order. The start moves only when a touch begins, so a long drag passes the
 * distance check on many frames; the order comparisons turn those repeats into no-ops.
 */
#include "ui/MainMenuSwipeDetection.h"

#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"

namespace QuorvexAstronaut::NS_Core {

using Platform::TouchPhase;
using Platform::Vector2;

void MainMenuSwipeDetection::Awake() {
    mainCam = Platform::Camera::main();
}

void MainMenuSwipeDetection::Update() {
    if (Platform::Input::touchCount() == 0) {
        return;
    }
    if (mainCam == nullptr) {
        // The camera may be made after the menu.
        mainCam = Platform::Camera::main();
        if (mainCam == nullptr) {
            return;
        }
    }
    const Platform::Touch touch = Platform::Input::GetTouch(0);
    const Vector2 point =
        Platform::ToVector2(mainCam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0}));
    if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
        endPosition = point;
    }
    if (touch.phase == TouchPhase::Began) {
        startPosition = point;
        // The last touch's end would otherwise make a new touch's first frame a swipe toward it.
        endPosition = point;
    }
    // An ended touch updates neither point, so its last frame is judged by the last move.
    if (Vector2::Distance(startPosition, endPosition) >= minDistance) {
        SwipeDirection((endPosition - startPosition).Normalized());
    }
}

void MainMenuSwipeDetection::SwipeDirection(Vector2 dir) {
    if (mainMenuTabsCanvas == nullptr) {
        return;
    }
    // At a threshold of 0.9 an axis takes directions within about 26 degrees; (0.6, 0.8) reaches
    // only 0.8 and counts as neither.
    const bool vertical = Vector2::Dot(dir, Vector2::Up()) > directionThreshold ||
                          Vector2::Dot(dir, -Vector2::Up()) > directionThreshold;
    const bool horizontal = Vector2::Dot(dir, -Vector2::Right()) > directionThreshold ||
                            Vector2::Dot(dir, Vector2::Right()) > directionThreshold;
    if (vertical) {
        if (mainMenuTabsCanvas->sortingOrder == kTabsInFrontOrder) {
            mainMenuTabsCanvas->sortingOrder = kTabsBehindOrder;
        }
    } else if (horizontal) {
        if (mainMenuTabsCanvas->sortingOrder == kTabsBehindOrder) {
            mainMenuTabsCanvas->sortingOrder = kTabsInFrontOrder;
        }
    }
}

} // namespace QuorvexAstronaut::NS_Core
