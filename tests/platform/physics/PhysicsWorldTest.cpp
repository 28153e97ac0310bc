/*
 * Runs small physics scenes frame by frame and checks which hooks arrive, on whom and when, and
 * where bodies end up. Tests with a table of cases build a new world for each case and count on
 * layer and gravity settings starting from their defaults again. Expected positions follow from
 * the 1/60 s step, so changing a speed, a size or a frame count means working the numbers out
 * again.
 */
#include "PhysicsTestWorld.h"

#include "platform/physics/Physics2D.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace Platform;
using PhysicsTest::HookRecorder;
using PhysicsTest::PhysicsHookLog;
using PhysicsTest::PhysicsTestWorld;

/// One enter, then a stay in every step strictly between the enter and the exit, then one exit.
void ExpectEnterStaysExit(const PhysicsHookLog& log, const std::string& kind, const std::string& other) {
    const auto enters = log.Frames(kind + "Enter");
    const auto stays = log.Frames(kind + "Stay");
    const auto exits = log.Frames(kind + "Exit");
    // These guards come first because the lines below read enters[0], exits[0] and both ends of
    // stays. A failed one returns from this helper, not from the calling test.
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    ASSERT_FALSE(stays.empty());
    EXPECT_EQ(stays.front(), enters[0] + 1);
    EXPECT_EQ(stays.back(), exits[0] - 1);
    // With an enter in frame 13 and an exit in frame 28 the stays must run from 14 to 27, which is
    // 28 - 13 - 1 = 14 of them; a skipped frame would make the count too small.
    EXPECT_EQ(static_cast<std::int64_t>(stays.size()), exits[0] - enters[0] - 1);
    for (const auto& entry : log.entries) {
        EXPECT_EQ(entry.other, other) << entry.hook;
    }
}

TEST(PhysicsWorld, TriggerEnterStayAndExitReachBothObjects) {
    // Logs first: they must outlive the world, whose teardown still sends exits.
    PhysicsHookLog moverLog;
    PhysicsHookLog triggerLog;
    PhysicsTestWorld world;
    GameObject& trigger = world.At("Trigger", {0, 0});
    world.Box(trigger, {1, 1}, true);
    trigger.AddComponent<HookRecorder>(triggerLog);
    // The circle touches the box while its centre is within 0.5 + 0.25 = 0.75 of the origin. From
    // -2 at 6 / 60 = 0.1 a step it enters after about 13 steps, leaves after about 28 and ends
    // near x = 2.
    GameObject& mover = world.At("Mover", {-2, 0});
    world.Floating(mover, {6, 0});
    world.Circle(mover, 0.25f);
    mover.AddComponent<HookRecorder>(moverLog);

    world.Frames(40); // 0.1 a step: through the trigger and out again

    ExpectEnterStaysExit(moverLog, "Trigger", "Trigger");
    ExpectEnterStaysExit(triggerLog, "Trigger", "Mover");
    EXPECT_EQ(moverLog.Count("CollisionEnter"), 0);
    EXPECT_GT(mover.transform().position().x, 1.5f) << "a trigger does not stop the body";
}

/// Does `act` to its own object the first time something enters its trigger.
class ActOnEnter final : public Component {
public:
    explicit ActOnEnter(std::function<void(GameObject&)> action) : act(std::move(action)) {}
    void OnTriggerEnter2D(Collider2D&) override {
        if (act) {
            // The action may destroy the object or bring on another enter while it runs. Moving it
            // into a local keeps the callable alive for the whole call, and clearing the member,
            // whose state after a move is unspecified, makes a later enter do nothing.
            auto once = std::move(act);
            act = nullptr;
            once(gameObject());
        }
    }

private:
    std::function<void(GameObject&)> act;
};

TEST(PhysicsWorld, HooksMaySwitchOffOrDestroyWhatTheyTouch) {
    struct Case {
        const char* name;
        std::function<void(GameObject&)> act;
        bool sceneSurvives;
    };
    const Case cases[] = {
        {"pickup switches itself off", [](GameObject& o) { o.SetActive(false); }, true},
        {"pickup disables its collider",
         [](GameObject& o) { o.GetComponent<BoxCollider2D>()->SetEnabled(false); }, true},
        {"pickup destroys itself", [](GameObject& o) { Destroy(o); }, true},
        {"pickup loads another scene", [](GameObject& o) { o.scene().engine().LoadScene(2); }, false},
    };
    constexpr int kPickups = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsHookLog playerLog;
        PhysicsTestWorld world;
        world.engine.RegisterScene(2, "next", [] { return std::vector<SceneLoadStep>{}; });
        GameObject& player = world.At("Player", {0, 0});
        world.Floating(player);
        world.Circle(player, 0.5f);
        player.AddComponent<HookRecorder>(playerLog);
        for (int i = 0; i < kPickups; ++i) {
            // Pickups sit at x = 0, 0.2 and 0.4, all overlapping the player's circle from the
            // start, so one step yields several enters and the first action runs while others are
            // still to be delivered.
            GameObject& pickup = world.At("Pickup", {0.2f * static_cast<float>(i), 0});
            world.Box(pickup, {0.5f, 0.5f}, true);
            pickup.AddComponent<ActOnEnter>(c.act);
        }

        world.Frames(3);

        if (c.sceneSurvives) {
            // Each pickup is gone before the next step, so its enter is followed by an exit with
            // no stay between. A lower count would mean that removing one pickup swallowed the
            // hook of another.
            EXPECT_EQ(playerLog.Count("TriggerEnter"), kPickups);
            EXPECT_EQ(playerLog.Count("TriggerExit"), kPickups);
            EXPECT_EQ(playerLog.Count("TriggerStay"), 0);
        } else {
            // What matters is that nothing touches the freed objects (the sanitizers watch).
            EXPECT_EQ(world.engine.GetSceneByBuildIndex(1), nullptr);
            EXPECT_EQ(playerLog.Count("TriggerExit"), 0) << "no hooks to objects being freed";
        }
    }
}

// Refers to the scene's parts so that each case can switch off a different one. A destroyed part
// leaves its reference without a live object, so the test reads the logs alone once the action has
// run.
struct SwitchOffParts {
    GameObject& mover;
    Rigidbody2D& body;
    CircleCollider2D& collider;
    GameObject& trigger;
};

// An object that is itself switched off or destroyed hears no exit, while its partner does. When
// just a collider or a body goes, both objects remain active and both are told.
TEST(PhysicsWorld, ExitFiresWhenEitherSideIsSwitchedOff) {
    struct Case {
        const char* name;
        std::function<void(SwitchOffParts&)> act;
        int moverExits;
        int triggerExits;
    };
    const Case cases[] = {
        {"mover object switched off", [](SwitchOffParts& p) { p.mover.SetActive(false); }, 0, 1},
        {"collider disabled", [](SwitchOffParts& p) { p.collider.SetEnabled(false); }, 1, 1},
        {"collider destroyed", [](SwitchOffParts& p) { Destroy(p.collider); }, 1, 1},
        {"mover object destroyed", [](SwitchOffParts& p) { Destroy(p.mover); }, 0, 1},
        // The collider falls back to a static body of its own, and static meets static.
        {"rigidbody disabled", [](SwitchOffParts& p) { p.body.SetEnabled(false); }, 1, 1},
        {"rigidbody not simulated", [](SwitchOffParts& p) { p.body.SetSimulated(false); }, 1, 1},
        {"trigger object switched off", [](SwitchOffParts& p) { p.trigger.SetActive(false); }, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsHookLog moverLog;
        PhysicsHookLog triggerLog;
        PhysicsTestWorld world;
        GameObject& trigger = world.At("Trigger", {0, 0});
        world.Box(trigger, {2, 2}, true);
        trigger.AddComponent<HookRecorder>(triggerLog);
        GameObject& mover = world.At("Mover", {0, 0});
        Rigidbody2D& body = world.Floating(mover);
        CircleCollider2D& collider = world.Circle(mover, 0.25f);
        mover.AddComponent<HookRecorder>(moverLog);
        world.Frames(3);
        ASSERT_EQ(moverLog.Count("TriggerEnter"), 1);
        ASSERT_EQ(triggerLog.Count("TriggerEnter"), 1);

        SwitchOffParts parts{mover, body, collider, trigger};
        c.act(parts);
        world.Frames(3);

        EXPECT_EQ(moverLog.Count("TriggerExit"), c.moverExits);
        EXPECT_EQ(triggerLog.Count("TriggerExit"), c.triggerExits);
        for (const PhysicsHookLog* log : {&moverLog, &triggerLog}) {
            const auto exits = log->Frames("TriggerExit");
            if (!exits.empty()) {
                // back() needs a stay to exist: the three frames before the action bring the enter
                // and then stays. The last stay may share its frame with the exit, hence less or
                // equal.
                EXPECT_LE(log->Frames("TriggerStay").back(), exits[0]) << "no stay after the exit";
            }
        }
    }
}

// A has the body and no collider, while its child AShape has the collider; both are expected to
// hear the collision, as is B. The gap of 2 - 0.5 - 0.5 = 1 closes at 6 a second, 0.1 a step, so
// the hit comes after about 10 of the 20 frames.
TEST(PhysicsWorld, CollisionEnterReachesBothBodiesAndTheBodyOfAChildCollider) {
    PhysicsHookLog aLog;
    PhysicsHookLog aShapeLog;
    PhysicsHookLog bLog;
    PhysicsTestWorld world;
    GameObject& a = world.At("A", {-1, 0});
    Rigidbody2D& aBody = world.Floating(a, {3, 0});
    a.AddComponent<HookRecorder>(aLog);
    GameObject& aShape = world.At("AShape", {-1, 0}, &a);
    CircleCollider2D& aCollider = world.Circle(aShape, 0.5f);
    aShape.AddComponent<HookRecorder>(aShapeLog);
    GameObject& b = world.At("B", {1, 0});
    Rigidbody2D& bBody = world.Floating(b, {-3, 0});
    CircleCollider2D& bCollider = world.Circle(b, 0.5f);
    b.AddComponent<HookRecorder>(bLog);
    ASSERT_EQ(aCollider.attachedRigidbody(), &aBody);

    world.Frames(20);

    for (const PhysicsHookLog* log : {&aLog, &aShapeLog, &bLog}) {
        EXPECT_EQ(log->Count("CollisionEnter"), 1);
        EXPECT_EQ(log->Count("TriggerEnter"), 0);
    }
    ASSERT_EQ(aShapeLog.entered.size(), 1u);
    ASSERT_EQ(bLog.entered.size(), 1u);
    struct Side {
        const char* name;
        const Collision2D& collision;
        // The names are relative to the receiver: collider and rigidbody belong to the object that
        // was hit, otherCollider and otherRigidbody to the receiver itself.
        Collider2D* collider;
        Collider2D* own;
        Rigidbody2D* body;
        Rigidbody2D* ownBody;
        float normalX; // from the other body towards the receiver
        // Velocity of the other body minus the receiver's own, from before the push: -3 - 3 = -6
        // for A's child and 3 - (-3) = 6 for B.
        float relativeVelocityX;
        const char* otherObject;
    };
    const Side sides[] = {
        {"A's child", aShapeLog.entered[0], &bCollider, &aCollider, &bBody, &aBody, -1, -6, "B"},
        {"B", bLog.entered[0], &aCollider, &bCollider, &aBody, &bBody, 1, 6, "AShape"},
    };
    for (const Side& side : sides) {
        SCOPED_TRACE(side.name);
        const Collision2D& collision = side.collision;
        EXPECT_EQ(collision.collider, side.collider);
        EXPECT_EQ(collision.otherCollider, side.own);
        EXPECT_EQ(collision.rigidbody, side.body);
        EXPECT_EQ(collision.otherRigidbody, side.ownBody);
        EXPECT_EQ(collision.gameObject().name(), side.otherObject);
        EXPECT_NEAR(collision.relativeVelocity.x, side.relativeVelocityX, 1e-3f);
        ASSERT_GE(collision.contactCount, 1);
        EXPECT_NEAR(collision.contacts[0].normal.x, side.normalX, 1e-3f);
        EXPECT_NEAR(collision.contacts[0].point.x, 0, 0.1f);
        EXPECT_NEAR(collision.contacts[0].point.y, 0, 1e-3f);
    }
    EXPECT_LT(aBody.velocity().x, 3.0f) << "solid bodies push each other";
}

/// A ball on layer 8 dropped onto ground on layer 9.
struct Drop {
    // Members are set up in this order and torn down in reverse: the log outlives the world, and
    // the world exists before ground and ball are made from it.
    PhysicsHookLog ballLog;
    PhysicsTestWorld world;
    GameObject& ground;
    GameObject& ball;

    // The ground's top is at y = 0.5 and the ball's underside at 1.2 - 0.5 = 0.7, so the ball
    // falls 0.2 and comes to rest with its centre near y = 1.
    Drop() : ground(world.At("Ground", {0, 0})), ball(world.At("Ball", {0, 1.2f})) {
        ground.SetLayer(9);
        world.Box(ground, {10, 1});
        ball.SetLayer(8);
        ball.AddComponent<Rigidbody2D>();
        world.Circle(ball, 0.5f);
        ball.AddComponent<HookRecorder>(ballLog);
    }
    float height() const { return ball.transform().position().y; }
};

TEST(PhysicsWorld, LayerMatrixDecidesWhetherLayersMeet) {
    for (const bool ignore : {false, true}) {
        SCOPED_TRACE(ignore ? "ignored" : "colliding");
        Drop drop;
        Physics2D::IgnoreLayerCollision(8, 9, ignore);
        // Read with the layers swapped: the setting holds for the pair, in either order.
        EXPECT_EQ(Physics2D::GetIgnoreLayerCollision(9, 8), ignore);
        EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));

        drop.world.Frames(60);

        EXPECT_EQ(drop.ballLog.Count("CollisionEnter"), ignore ? 0 : 1);
        if (ignore) {
            EXPECT_LT(drop.height(), -1.0f);
        } else {
            EXPECT_NEAR(drop.height(), 1.0f, 0.05f);
        }
    }
}

TEST(PhysicsWorld, ContactEndsWhenItsLayersStopMeeting) {
    struct Case {
        const char* name;
        std::function<void(Drop&)> act;
    };
    const Case cases[] = {
        {"matrix changed", [](Drop&) { Physics2D::IgnoreLayerCollision(8, 9); }},
        {"object moved to an ignored layer", [](Drop& d) { d.ball.SetLayer(10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drop drop;
        // Prepared before the ball lands, so moving it to layer 10 is enough to part it from the
        // ground. Layer 8 still meets layer 9 until the action.
        Physics2D::IgnoreLayerCollision(10, 9);
        drop.world.Frames(60);
        ASSERT_EQ(drop.ballLog.Count("CollisionEnter"), 1);

        c.act(drop);
        // 30 steps of free fall cover about 1.27, which takes the ball from y = 1 to about -0.27.
        // Far fewer frames would leave it above the limit checked below.
        drop.world.Frames(30);

        EXPECT_EQ(drop.ballLog.Count("CollisionExit"), 1);
        EXPECT_LT(drop.height(), 0.0f) << "the ball falls through";
    }
}

TEST(PhysicsWorld, TransformMovedByHandMovesTheBody) {
    struct Case {
        const char* name;
        bool withBody;
        Vector2 velocity;
        bool queryBeforeStep;
    };
    const Case cases[] = {
        {"collider on its own static body, seen by queries at once", false, {0, 0}, true},
        {"resting dynamic body", true, {0, 0}, false},
        {"moving dynamic body keeps its velocity", true, {3, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhysicsTestWorld world;
        GameObject& object = world.At("Moved", {0, 0});
        Rigidbody2D* body = c.withBody ? &world.Floating(object, c.velocity) : nullptr;
        BoxCollider2D& box = world.Box(object, {1, 1});
        world.Frames(1);
        // The step after the move still applies the velocity: at 3 a second x ends at 5 + 3 / 60 =
        // 5.05, and at rest it stays 5.
        const Vector2 target = Vector2{5, 5} + c.velocity * static_cast<float>(PhysicsTestWorld::kFrame);

        object.transform().SetPosition({5, 5, 0});
        if (c.queryBeforeStep) {
            // No step has run since the move, so the query itself has to notice the changed
            // transform.
            EXPECT_EQ(Physics2D::OverlapPoint({5, 5}), &box);
        }
        world.Frames(1);

        const Vector3 p = object.transform().position();
        EXPECT_NEAR(p.x, target.x, 1e-4f);
        EXPECT_NEAR(p.y, target.y, 1e-4f);
        EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
        EXPECT_EQ(Physics2D::OverlapPoint({p.x, p.y}), &box);
        if (body != nullptr) {
            EXPECT_NEAR(body->velocity().x, c.velocity.x, 1e-4f);
        }
    }
}

TEST(PhysicsWorld, GravityMovesDynamicBodiesAndTheStepWritesBack) {
    struct Case {
        Vector2 gravity;
        float gravityScale;
    };
    const Case cases[] = {{{0, -9.81f}, 1}, {{0, -9.81f}, 2}, {{0, -9.81f}, 0}, {{4, 0}, 1}};
    constexpr int kSteps = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "gravity (" << c.gravity.x << ", " << c.gravity.y << ") scale " << c.gravityScale);
        PhysicsTestWorld world;
        EXPECT_EQ(Physics2D::gravity(), (Vector2{0, -9.81f}));
        Physics2D::SetGravity(c.gravity);
        GameObject& object = world.Create("Falling");
        object.transform().SetPosition({1, 2, 3});
        object.AddComponent<Rigidbody2D>().SetGravityScale(c.gravityScale);
        world.Circle(object, 0.5f);

        world.Frames(kSteps);

        // Box2D integrates velocity first, then position: after n steps the body has moved
        // g * dt^2 * n (n + 1) / 2.
        const float dt = static_cast<float>(PhysicsTestWorld::kFrame);
        // With 30 steps the factor is 30 * 31 / 2 / 3600 = 0.129 at scale 1, so y drops by 1.267
        // to 0.733. The textbook g * t^2 / 2 gives 1.226, too far off for the tolerance of 1e-3.
        const float factor = c.gravityScale * dt * dt * kSteps * (kSteps + 1) / 2.0f;
        const Vector3 p = object.transform().position();
        EXPECT_NEAR(p.x, 1 + c.gravity.x * factor, 1e-3f);
        EXPECT_NEAR(p.y, 2 + c.gravity.y * factor, 1e-3f);
        EXPECT_EQ(p.z, 3.0f) << "z stays where it was";
    }
}

TEST(PhysicsWorld, FreezeConstraintsHoldTheirAxes) {
    struct Case {
        RigidbodyConstraints2D constraints;
        bool movesX;
        bool movesY;
        bool turns;
    };
    using C = RigidbodyConstraints2D;
    const Case cases[] = {
        {C::None, true, true, true},
        {C::FreezePositionX, false, true, true},
        {C::FreezePositionY, true, false, true},
        {C::FreezeRotation, true, true, false},
        {C::FreezePositionX | C::FreezeRotation, false, true, false},
        {C::FreezeAll, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "constraints " << static_cast<int>(c.constraints));
        PhysicsTestWorld world;
        GameObject& object = world.At("Frozen", {1, 1});
        Rigidbody2D& body = world.Floating(object, {3, 2});
        body.SetAngularVelocity(90);
        world.Box(object, {1, 1});
        // Set after the velocities, so a freeze also has to cancel motion the body already has.
        body.SetConstraints(c.constraints);
        // Gravity too, so a frozen y also has to resist an acceleration.
        body.SetGravityScale(1);

        world.Frames(10);

        const Vector3 p = object.transform().position();
        // Compared exactly, since a frozen axis must not drift at all. A free y has moved by 0.33
        // - 0.15 = 0.18 after 10 steps and still rises at about 0.37, so both checks on it see a
        // clear change.
        EXPECT_EQ(p.x != 1.0f, c.movesX);
        EXPECT_EQ(p.y != 1.0f, c.movesY);
        EXPECT_EQ(object.transform().rotation() != 0.0f, c.turns);
        EXPECT_EQ(body.velocity().x != 0.0f, c.movesX);
        EXPECT_EQ(body.velocity().y != 0.0f, c.movesY);
    }
}

} // namespace

namespace {

TEST(PhysicsWorld, AComponentPassedToDestroyGetsNoMoreHooks) {
    PhysicsHookLog keptLog;
    PhysicsHookLog doomedLog;
    PhysicsTestWorld world;
    GameObject& trigger = world.At("Trigger", {0, 0});
    world.Box(trigger, {1, 1}, true);
    trigger.AddComponent<HookRecorder>(keptLog);
    // Two recorders share one object: the kept one shows that the enter happened, so the silence
    // of the other means it was skipped.
    auto& doomed = trigger.AddComponent<HookRecorder>(doomedLog);
    GameObject& mover = world.At("Mover", {0, 0}); // already inside: the first step enters
    world.Floating(mover, {0, 0});
    world.Circle(mover, 0.25f);

    Destroy(doomed); // goes at the end of the frame, after the step that enters
    world.Frames(1);
    EXPECT_EQ(keptLog.Count("TriggerEnter"), 1);
    EXPECT_EQ(doomedLog.Count("TriggerEnter"), 0);
}

} // namespace
