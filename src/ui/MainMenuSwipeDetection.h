#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Platform {
class Camera;
class Canvas;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// Moves the main menu's tab bar behind the content on a vertical swipe (the content's lists
/// scroll over it) and in front again on a horizontal one, by the tab canvas's sorting order:
/// 8 in front, 5 behind. Only the first touch counts; distances are in world units of the main
/// camera.
class MainMenuSwipeDetection : public Platform::Component {
public:
    static constexpr int kTabsInFrontOrder = 8;
    static constexpr int kTabsBehindOrder = 5;

    /// Takes the main camera.
    void Awake() override;
    /// Follows the first touch and reports a swipe once it went `minDistance` from its start.
    void Update() override;

    /// `dir` is a unit vector. Vertical (within `directionThreshold` of up or down): the tabs go
    /// behind when in front. Horizontal: they come to the front when behind. Any other sorting
    /// order and any slanted direction are left alone.
    void SwipeDirection(Platform::Vector2 dir);

    Platform::Canvas* mainMenuTabsCanvas = nullptr;
    /// World units a touch travels before it is a swipe.
    float minDistance = 0.2f;
    /// Least dot product of the swipe with an axis for it to count as along that axis.
    float directionThreshold = 0.9f;
    Platform::Vector2 startPosition;
    Platform::Vector2 endPosition;
    Platform::Camera* mainCam = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
