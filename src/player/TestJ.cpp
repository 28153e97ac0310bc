/*
 * Turns a vertical drag into a body's vertical velocity. Nothing moves until the start-button
 * event sets hasStarted; after that the first touch's start point is the reference for its whole
 * drag.
 */
#include "player/TestJ.h"

#include "core/UIEvents.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"

namespace QuorvexAstronaut::NS_Player {

using NS_Events::UIEvents;
using Platform::TouchPhase;

void TestJ::Start() {
    UIEvents::OnClickStartButton.Add<&TestJ::EnableHasStarted>(this);
    subscribed = true;
}

void TestJ::Update() {
    const Platform::Camera* camera = Platform::Camera::main();
    if (!hasStarted || rb2D == nullptr || camera == nullptr || Platform::Input::touchCount() == 0) {
        return;
    }
    const Platform::Touch touch = Platform::Input::GetTouch(0);
    const Platform::Vector2 world =
        Platform::ToVector2(camera->ScreenToWorldPoint({touch.position.x, touch.position.y, 0}));
    if (touch.phase == TouchPhase::Began) {
        // The first frame of a touch just records the reference point and leaves the velocity
        // alone.
        startPosition = world;
        Platform::Log::Info("Player jumped");
        return;
    }
    if (touch.phase != TouchPhase::Moved && touch.phase != TouchPhase::Stationary) {
        return;
    }
    const float drag = world.y - startPosition.y;
    // Only the sign of the drag matters: from y 2 to y 3 gives +1, so a jumpForce of 5 sets 5,
    // while no drag sets 0.
    const float direction = drag > 0 ? 1.0f : (drag < 0 ? -1.0f : 0.0f);
    if (direction != previousDirection) {
        Platform::Log::Info("Check Previous Direction");
        previousDirection = direction;
    }
    // Starts from the current velocity so that the horizontal part is kept.
    Platform::Vector2 velocity = rb2D->velocity();
    velocity.y = direction * jumpForce;
    rb2D->SetVelocity(velocity);
}

void TestJ::OnDestroy() {
    // The listener outlives disabling on purpose, but never the component itself.
    if (subscribed) {
        // Skipped if Start never ran, as nothing was added then.
        UIEvents::OnClickStartButton.Remove<&TestJ::EnableHasStarted>(this);
    }
}

void TestJ::EnableHasStarted() {
    hasStarted = true;
}

} // namespace QuorvexAstronaut::NS_Player
