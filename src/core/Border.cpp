/*
 * Slides a screen border into place whenever its component is enabled. OnEnable() starts a routine
 * that waits a frame, places the border outside the view and moves it inwards frame by frame;
 * OnDisable() stops it, so enabling again does not leave two slides moving one border.
 */
#include "core/Border.h"

#include "core/GameController.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

#include <cmath>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::GameController;

void Border::Awake() {
    mainCam = Platform::Camera::main();
}

void Border::OnEnable() {
    StartRoutine(SlideIn());
}
void Border::OnDisable() {
    StopAllRoutines();
}

float Border::HalfHeight() {
    return GameController::ScreenHeight();
}

void Border::PositionBorder(int multiplier) {
    const Platform::Vector3 p = transform().position();
    // With a half height of 5, multiplier 1 gives y = 6.5 and -1 gives y = -6.5.
    transform().SetPosition({p.x, (HalfHeight() + 1.5f) * static_cast<float>(multiplier), p.z});
}

Platform::Routine Border::SlideIn() {
    co_await Platform::NextFrame{};
    const int m = borderType == up ? 1 : -1;
    PositionBorder(m);
    const float h = HalfHeight();
    const float end = (h + 0.5f) * static_cast<float>(m);
    const float localX = transform().localPosition().x;
    // Keeps its depth: the border rides with the camera and must stay in front of it.
    transform().SetLocalPosition({localX, (h + 3) * static_cast<float>(m), transform().localPosition().z});
    SetMovingPos(localX, end);
    // Comparing magnitudes lets one loop serve both edges: with h = 5 the top goes from 8 to 5.5
    // and the bottom from -8 to -5.5. MoveTowards does not overshoot, so the border lands on the
    // end value and the strict comparison stops the loop. At speed 5 and a fixed step of 0.02 it
    // moves 0.1 a frame.
    while (gameObject().activeInHierarchy() && std::fabs(transform().localPosition().y) > std::fabs(end)) {
        const Platform::Vector3 local = transform().localPosition();
        const Platform::Vector2 next =
            Platform::Mathf::MoveTowards(Platform::Vector2{local.x, local.y}, movingPos,
                                         borderActivationSpeed * Platform::Time::fixedDeltaTime());
        transform().SetLocalPosition({next.x, next.y, local.z});
        co_await Platform::NextFrame{};
    }
}

} // namespace QuorvexAstronaut::NS_Core
