/*
 * Drives two player movement components, one steered by holding a touch and one by dragging,
 * through the same small run scene. MovementWorld wires the component to a body, an animator and a
 * camera rig; tests then raise UI or game events, feed touches to the input service and step
 * frames, or call a method directly to look at one rule alone. Vertical control comes in stages
 * after the start button: a delay, the push, a second's wait, and for the touch variant a distance
 * check 3 s later. Tests of steering by touch therefore launch first, and many expected values are
 * sums of fixed steps of 1/60 s.
 */
#include "core/CameraShake.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "platform/input/InputService.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "platform/time/Time.h"
#include "player/PlayerMovement.h"
#include "player/PlayerMovementOnlyTouch.h"
#include "player/TouchController.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <memory>

using namespace QuorvexAstronaut;
using NS_Core::NS_Singleton::GameController;
using NS_Core::NS_Singleton::TouchController;
using NS_Events::GameEvents;
using NS_Events::UIEvents;
using Platform::Vector2;
using Platform::Vector3;

namespace {

constexpr Vector2 kLeft{320, 360};
// Set as the fixed time step by the fixture, so that one frame goes with one physics step and ten
// frames can be counted as ten steps in the expected velocities.
constexpr float kStep = 1.0f / 60.0f;

// Builds a new controller per call with the parameters and states the tests ask about. The states
// carry no content, as the tests look at which state is current and not at what it plays.
std::shared_ptr<Platform::AnimatorController> AstronautAnimator() {
    auto controller = std::make_shared<Platform::AnimatorController>();
    for (const char* name : {"isAscending", "isDescending", "isFloating", "isDead"}) {
        controller->parameters.push_back({name, Platform::AnimatorParameterType::Bool});
    }
    controller->parameters.push_back({"Jump", Platform::AnimatorParameterType::Trigger});
    controller->states.push_back({"Idle Standing", {}});
    controller->states.push_back({"Floating", {}});
    return controller;
}

/// A run scene around a movement component `M`: camera and rig, run controller, touch router and
/// the astronaut on a body without gravity of its own (so only the controls move it vertically).
template <class M> struct MovementWorld : TestSupport::TestWorld {
    // Members are initialised in the order they are declared, so the camera, rig, run controller
    // and touch router exist before the astronaut, and the astronaut before the components added
    // to it.
    Platform::Camera& camera = Create("camera").AddComponent<Platform::Camera>();
    Platform::VirtualCamera& rig = Create("rig").AddComponent<Platform::VirtualCamera>();
    GameController& game = Create("game").AddComponent<GameController>();
    TouchController& touches = Create("touches").AddComponent<TouchController>();
    Platform::InputService& input = engine.Service<Platform::InputService>();
    Platform::GameObject& astronaut = Create("astronaut");
    Platform::Rigidbody2D& body = astronaut.AddComponent<Platform::Rigidbody2D>();
    Platform::Animator& anim = astronaut.AddComponent<Platform::Animator>(AstronautAnimator());
    // Stays null until the constructor body adds the component, since that has to happen while the
    // astronaut is inactive.
    M* movement = nullptr;

    MovementWorld() {
        Platform::Time::SetFixedDeltaTime(kStep);
        // Gravity scale and position are set before the first frame because the component takes
        // them as its home state: the quit test expects a scale of 0 and the position (-3, 0, 0)
        // back.
        body.SetGravityScale(0);
        astronaut.transform().SetPosition({-3, 0, 0});
        // Keeps the component from starting before its references and tuning values are filled in;
        // the object is switched on again once they are.
        astronaut.SetActive(false);
        movement = &astronaut.AddComponent<M>();
        movement->rb2D = &body;
        movement->anim = &anim;
        movement->cm = &rig;
        movement->moveSpeed = 6;
        movement->maxSpeedX = 8;
        movement->maxSpeedY = 100;
        movement->jetpackStrength = 2;
        movement->pushForce = 600;
        movement->pushPlayerUpAfter = 0.5f;
        astronaut.SetActive(true);
        Frames(1);
    }
    /// Starts the run and waits until vertical control is on (the push, then 1 s).
    void Launch() {
        UIEvents::RaiseOnClickStartButton();
        // With a push delay of 0.5 s this is 1.5 × 60 + 2 = 92 frames, two more than the timing
        // strictly needs.
        Frames(static_cast<int>((movement->pushPlayerUpAfter + 1) * 60) + 2);
    }
    void SetCameraX(float x) { camera.transform().SetPosition({x, 0, camera.transform().position().z}); }
};

using TouchWorld = MovementWorld<PlayerMovementOnlyTouch>;
using DragWorld = MovementWorld<NS_Player::PlayerMovement>;

} // namespace

TEST(PlayerMovementOnlyTouch, LaunchPushesAfterTheDelayThenHandsOverControlStepByStep) {
    TouchWorld world;
    // A zero curve means no fall is added when no finger is down, so the velocity given by the
    // push is not changed by it.
    world.movement->downCurve = Platform::AnimationCurve::Constant(0, 10, 0);
    UIEvents::RaiseOnClickStartButton();
    // 28 frames are about 0.47 s, just short of the push. The three that follow bring the total to
    // 31, about 0.52 s, just past it.
    world.Frames(28);
    EXPECT_FALSE(world.game.hasStarted) << "0.5 s have not passed";
    EXPECT_FLOAT_EQ(world.body.velocity().y, 0);

    world.Frames(3);
    ASSERT_TRUE(world.game.hasStarted);
    EXPECT_FLOAT_EQ(world.rig.body.screenX, 0.16f);
    // 600 × 1/60 = 10 each way: x capped at half of maxSpeedX, y within [0, maxSpeedY].
    EXPECT_FLOAT_EQ(world.body.velocity().y, 10);
    EXPECT_FALSE(world.movement->canMoveY);

    // Brings the total to 86 frames, a little before the 90 at which vertical control is due; ten
    // more go past it.
    world.Frames(55);
    EXPECT_FALSE(world.movement->canMoveY);
    world.Frames(10);
    EXPECT_TRUE(world.movement->canMoveY) << "1 s after the push";
    EXPECT_FALSE(world.movement->canCheckDistance);
    int frames = 0;
    // The bound of 400 makes a flag that never turns on fail the check below instead of hanging
    // the test.
    while (!world.movement->canCheckDistance && frames < 400) {
        world.Frames(1);
        ++frames;
    }
    // The count starts up to six frames after vertical control came on, so it can fall a little
    // short of 180; the tolerance allows for that.
    EXPECT_NEAR(frames, 180, 6) << "a further 3 s";
    EXPECT_FLOAT_EQ(world.movement->playerDefaultXDistance, world.movement->GetPlayerDistance())
        << "measured in that frame";
}

TEST(PlayerMovementOnlyTouch, ForwardPushKeepsTheXVelocityAtTheCapOnceLaunched) {
    TouchWorld world;
    // The run has not started yet, so this shows the clamp at work without the forward push.
    world.body.SetVelocity({-4, 0});
    world.Frames(1);
    EXPECT_FLOAT_EQ(world.body.velocity().x, 0) << "clamped before the run too, never pushed";
    world.Launch();
    world.Frames(1);
    EXPECT_FLOAT_EQ(world.body.velocity().x, 8);
    world.body.SetVelocity({-5, 0}); // a trap's push-back
    world.Frames(1);
    EXPECT_FLOAT_EQ(world.body.velocity().x, 8) << "back to the cap in one frame";
}

TEST(PlayerMovementOnlyTouch, ClampsTheVelocity) {
    struct Case {
        const char* name;
        Vector2 velocity;
        bool canMove;
        bool canCheckDistance;
        float cameraX; // the astronaut stands at x -3
        Vector2 expected;
    };
    // The lag rule compares the camera's lead over the astronaut with the stored 4. A camera at x
    // 2 is 5 ahead of x -3, more than 4, so the cap doubles from 8 to 16; at x -1 the lead is 2
    // and the cap is 8 again.
    const Case cases[] = {
        {"x above the cap", {50, 0}, true, false, 0, {8, 0}},
        {"negative x", {-3, 0}, true, false, 0, {0, 0}},
        {"y above", {1, 130}, true, false, 0, {1, 100}},
        {"y below", {1, -130}, true, false, 0, {1, -100}},
        {"y left alone while movement is off", {1, 130}, false, false, 0, {1, 130}},
        {"lagging further than at launch: double cap", {50, 0}, true, true, 2, {16, 0}},
        {"caught up again", {50, 0}, true, true, -1, {8, 0}},
        {"lag rule not yet on", {50, 0}, true, false, 2, {8, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchWorld world;
        world.movement->canMove = c.canMove;
        world.movement->canCheckDistance = c.canCheckDistance;
        // Written by hand together with canCheckDistance, which spares the cases a full launch and
        // the further 3 s.
        world.movement->playerDefaultXDistance = 4; // camera 4 ahead at launch
        world.SetCameraX(c.cameraX);
        world.body.SetVelocity(c.velocity);
        // Called directly with no frame afterwards, so neither the push nor a physics step can
        // change the result before it is read.
        world.movement->ClampPlayerVelocity();
        EXPECT_FLOAT_EQ(world.body.velocity().x, c.expected.x);
        EXPECT_FLOAT_EQ(world.body.velocity().y, c.expected.y);
    }
}

TEST(PlayerMovementOnlyTouch, HoldingThrustsAndReleasingFallsMirroredUnderInvertedGravity) {
    struct Case {
        int gravityModifier;
        float sign;
    };
    for (const Case c : {Case{1, 1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.gravityModifier);
        TouchWorld world;
        // The value 3 differs from the moveSpeed of 6, so a fall that used the thrust's strength
        // by mistake would show.
        world.movement->downCurve = Platform::AnimationCurve::Constant(0, 10, 3);
        world.Launch();
        world.movement->gravityModifier = c.gravityModifier;
        world.body.SetVelocity({0, 0});

        world.input.PressTouch(1, kLeft);
        world.Frames(2); // the touch is seen, then the first step thrusts
        const float held = world.body.velocity().y;
        // Measured as a difference over ten steps, so whatever the first frames added drops out.
        // Thrust is 6 × 1/60 × 2 = 0.2 a step, or 2 in total, and its sign turns with the gravity
        // modifier.
        world.Frames(10);
        // moveSpeed × step × jetpackStrength a step.
        EXPECT_NEAR(world.body.velocity().y - held, c.sign * 10 * 6 * kStep * 2, 1e-4f);
        EXPECT_TRUE(world.movement->touchStart);

        world.input.ReleaseTouch(1);
        world.Frames(2);
        const float released = world.body.velocity().y;
        // The fall is 3 × 1/60 × 2 = 0.1 a step, so ten steps change the velocity by 1 against the
        // direction of the thrust.
        world.Frames(10);
        // downCurve(moveSpeed) × step × jetpackStrength a step, the other way; the screen is
        // empty now and the fall goes on.
        EXPECT_NEAR(world.body.velocity().y - released, -c.sign * 10 * 3 * kStep * 2, 1e-4f);
        EXPECT_FALSE(world.movement->touchStart);
        EXPECT_FALSE(world.movement->stillMovingFinger);
    }
}

TEST(PlayerMovementOnlyTouch, AFingerHeldThroughTheStartThrustsOnlyOnceVerticalControlIsOn) {
    TouchWorld world;
    world.movement->downCurve = Platform::AnimationCurve::Constant(0, 10, 0);
    // The finger goes down before the start button, so the touch begins while the run is not yet
    // going.
    world.input.PressTouch(1, kLeft);
    UIEvents::RaiseOnClickStartButton();
    world.Frames(32);
    ASSERT_TRUE(world.game.hasStarted);
    EXPECT_TRUE(world.movement->stillMovingFinger);
    const float pushed = world.body.velocity().y;
    // The total is now 82 frames, still before vertical control at about 90; the next 15 take it
    // to 97 and let the held finger act without a new touch.
    world.Frames(50);
    EXPECT_FLOAT_EQ(world.body.velocity().y, pushed) << "no thrust before canMoveY";
    world.Frames(15);
    EXPECT_GT(world.body.velocity().y, pushed);
}

TEST(PlayerMovementOnlyTouch, GameOverAndContinueStopTheThrustAndShowTheKnockOut) {
    // Both events must have the same effect, so the same steps run for each in a new world.
    for (void (*raise)() : {&GameEvents::RaiseOnGameOver, &GameEvents::RaiseOnContinue}) {
        TouchWorld world;
        world.Launch();
        world.input.PressTouch(1, kLeft);
        world.Frames(2);
        // Without this check the later expectations could pass simply because no thrust had ever
        // begun.
        ASSERT_TRUE(world.movement->touchStart);
        // No frame follows, so the flags and animator values must change while the event is being
        // raised.
        raise();
        EXPECT_FALSE(world.movement->touchStart);
        EXPECT_FALSE(world.movement->stillMovingFinger);
        EXPECT_TRUE(world.anim.GetBool("isDead"));
        EXPECT_FALSE(world.anim.GetBool("isAscending"));
    }
}

TEST(PlayerMovementOnlyTouch, ContinueButtonPlacesTheAstronautAtTheCameraPlusItsHomeOffset) {
    TouchWorld world;
    world.SetCameraX(40);
    // Far from the expected spot in both x and y, so the check shows that x is worked out from the
    // camera, 40 - 3 = 37, and y goes back to 0.
    world.astronaut.transform().SetPosition({30, 4, 0});
    UIEvents::RaiseOnClickContinueButton();
    EXPECT_EQ(world.astronaut.transform().position(), (Vector3{40 - 3, 0, 0}));
    EXPECT_TRUE(world.anim.GetBool("isFloating"));
    EXPECT_TRUE(world.anim.IsInState("Floating"));
}

TEST(PlayerMovementOnlyTouch, QuitRestoresHomeGravityAndTheStartState) {
    TouchWorld world;
    // Changed after the fixture's first frame, so the 0 expected after quitting can't come from
    // this value; it must be the one taken earlier.
    world.body.SetGravityScale(0.5f);
    world.Launch();
    // Launch takes 92 frames, and 200 more go well past the further 3 s, so the distance check is
    // on and quitting has something to reset.
    world.Frames(200);
    ASSERT_TRUE(world.movement->canCheckDistance);
    // Inverted gravity runs for ten frames, so that the modifier, scale and motion are all away
    // from home when the quit event comes.
    world.movement->gravityModifier = -1;
    world.movement->ApplyGravity();
    world.Frames(10);

    UIEvents::RaiseOnClickQuitGame();
    EXPECT_EQ(world.movement->gravityModifier, 1);
    EXPECT_FLOAT_EQ(world.body.gravityScale(), 0) << "the body's scale taken before the first frame";
    EXPECT_EQ(world.body.velocity(), (Vector2{0, 0}));
    EXPECT_EQ(world.astronaut.transform().position(), (Vector3{-3, 0, 0}));
    EXPECT_FALSE(world.movement->canMoveY);
    EXPECT_FALSE(world.movement->canCheckDistance);
    EXPECT_TRUE(world.anim.IsInState("Idle Standing"));
}

// The scale is the product of the two values: 0.3 × -1 = -0.3.
TEST(PlayerMovementOnlyTouch, ApplyGravityUsesTheModifier) {
    TouchWorld world;
    world.movement->playersGravityScale = 0.3f;
    world.movement->gravityModifier = -1;
    world.movement->ApplyGravity();
    EXPECT_FLOAT_EQ(world.body.gravityScale(), -0.3f);
}

TEST(PlayerMovement, DragSteersByTheDistanceFromWhereTheTouchBegan) {
    DragWorld world;
    world.movement->reactionStrength = 1;
    world.movement->playersGravityScale = 0;
    world.Launch();
    world.body.SetVelocity({0, 0});
    const float pixelsPerUnit = world.camera.pixelsPerUnit();
    world.input.PressTouch(1, kLeft);
    // The touch needs a frame at its first position, which becomes the origin that the drag is
    // measured from.
    world.Frames(1);
    world.input.MoveTouch(1, kLeft + Vector2{0, pixelsPerUnit}); // one world unit up
    world.Frames(2);
    const float before = world.body.velocity().y;
    // The offset stays at one world unit, so a step adds 1 × 6 × 1/60 × 2 = 0.2 and ten add 2.
    // Steering by the movement since the last frame would add nothing here.
    world.Frames(10); // the finger is still: the same steering each step
    EXPECT_NEAR(world.body.velocity().y - before, 10 * 1 * 6 * kStep * 2, 1e-4f);
    EXPECT_TRUE(world.anim.GetBool("isAscending"));
}

// Starts with an upward direction on record, so -0.5 counts as a reversal and the velocity goes
// from 3 straight to -5. The second call reverses again and reaches 5, which depends on the first
// call having recorded its own direction.
TEST(PlayerMovement, ReversingTheDragJumpsToTheFullSpeedTheOtherWay) {
    DragWorld world;
    world.movement->maxSpeedY = 5;
    world.movement->previousDirection = 1;
    world.body.SetVelocity({0, 3});
    world.movement->MoveCharacter(-0.5f);
    EXPECT_FLOAT_EQ(world.body.velocity().y, -5);
    world.movement->MoveCharacter(0.5f);
    EXPECT_FLOAT_EQ(world.body.velocity().y, 5);
}

TEST(PlayerMovement, ABorderZeroesTheSteeringUntilItIsLeft) {
    DragWorld world;
    Platform::GameObject& border = world.Create("Top Border");
    Platform::Collision2D hit;
    hit.collider = &border.AddComponent<Platform::BoxCollider2D>();
    // The two points are 2 apart, so there is a steering distance for the border to take away.
    world.movement->pointB = {0, 1};
    world.movement->pointA = {0, 3};

    world.movement->OnCollisionEnter2D(hit);
    // Equal points mean a distance of zero, and so no steering into the border.
    EXPECT_EQ(world.movement->pointB, world.movement->pointA);
    // With a moving finger, leaving the border brings back the old origin (0, 1), and with it the
    // distance of 2.
    world.movement->currentPhase = Platform::TouchPhase::Moved;
    world.movement->OnCollisionExit2D(hit);
    EXPECT_EQ(world.movement->pointB, (Vector2{0, 1}));

    // pointB is back at (0, 1), so the second contact starts from the same state as the first and
    // differs just in the touch phase on leaving.
    world.movement->OnCollisionEnter2D(hit);
    world.movement->currentPhase = Platform::TouchPhase::Stationary;
    world.movement->OnCollisionExit2D(hit);
    EXPECT_EQ(world.movement->pointB, (Vector2{0, 3})) << "a still finger keeps the new origin";
}
