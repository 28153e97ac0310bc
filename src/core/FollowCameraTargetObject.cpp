/*
 * Drives the camera target through one run: the start event lets Update work, Update follows the
 * astronaut until the game has started and then sets a constant velocity, and the quit event stops
 * it. The two phases use different means, position before launch and body velocity after.
 */
#include "core/FollowCameraTargetObject.h"

#include "core/GameController.h"
#include "core/UIEvents.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/Transform.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Events::UIEvents;
using NS_Singleton::GameController;

// The velocity is worked out once, so later changes to cameraSpeed have no effect on it.
void FollowCameraTargetObject::Awake() { cameraVelocity = {cameraSpeed, 0}; }

void FollowCameraTargetObject::OnEnable() {
    UIEvents::OnClickStartButton.Add<&FollowCameraTargetObject::OnStart>(this);
    UIEvents::OnClickQuitGame.Add<&FollowCameraTargetObject::OnQuit>(this);
}

void FollowCameraTargetObject::OnDisable() {
    UIEvents::OnClickStartButton.Remove<&FollowCameraTargetObject::OnStart>(this);
    UIEvents::OnClickQuitGame.Remove<&FollowCameraTargetObject::OnQuit>(this);
}

void FollowCameraTargetObject::Update() {
    if (!canUpdate) {
        return;
    }
    const GameController* game = GameController::controller;
    if (game != nullptr && game->hasStarted) {
        if (rb2D != nullptr) {
            rb2D->SetVelocity(cameraVelocity);
        }
    } else if (p != nullptr) {
        // Only x is copied; y and z stay at 0, so the astronaut's vertical movement does not reach
        // the target.
        transform().SetPosition({p->transform().position().x, 0, 0});
    }
}

void FollowCameraTargetObject::OnStart() { canUpdate = true; }

void FollowCameraTargetObject::OnQuit() {
    if (rb2D != nullptr) {
        // The body would keep its last velocity, since Update no longer touches it once canUpdate
        // is false.
        rb2D->SetVelocity({0, 0});
    }
    canUpdate = false;
}

} // namespace QuorvexAstronaut::NS_Core
