/*
 * The tests run four traps, a black hole, a gravity field, a rotating cannon and a saucer, in a
 * world that is stepped frame by frame. A template function builds each trap in code, a pool is
 * made from it, and a released copy is then driven either by stepping frames or by calling its
 * contact handlers directly. Expected values are worked out from the numbers the templates set, so
 * a changed speed, radius or height there shifts what the tests expect. Helpers that prepare the
 * astronaut or the bullet pool come before the trap is released. Table-driven tests build a new
 * world for each case, so no state carries over between cases.
 */
#include "core/ObjectInstance.h"
#include "core/TrapAssets.h"
#include "core/UIEvents.h"
#include "meta/AchievementNames.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/time/Time.h"
#include "spawning/Spawner.h"
#include "traps/BlackHoleTrap.h"
#include "traps/GravityTrap.h"
#include "traps/RotatingCanonTrap.h"
#include "traps/TrapTestWorld.h"
#include "traps/UFO_Trap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Player::Player;
using NS_Traps::BlackHoleTrap;
using NS_Traps::GravityTrap;
using NS_Traps::RotatingCanonTrap;
using NS_Traps::UFO_Trap;
using Platform::GameObject;
using Platform::ObjectTemplate;
using Platform::Vector2;
using Platform::Vector3;
using TrapTests::AngleGap;
using TrapTests::Child;
using TrapTests::EnemyTimeScale;
using TrapTests::KinematicBody;
using TrapTests::PositionOf;
using TrapTests::Release;
using TrapTests::TrapWorld;

namespace {

// Frame counts turn into seconds through this value: 30 frames are half a second, 12 frames are
// 0.2 s. The limits in the tests below are worked out at this rate.
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTrapLayer = 6;
// A layer outside the cannon's obstacle mask, for the case where an obstacle must go unnoticed.
constexpr int kOtherLayer = 9;

// Moves the transform and leaves the body's velocity as it was. A test that needs the astronaut at
// rest afterwards must clear the velocity itself.
void PlaceAstronaut(TrapWorld& world, Vector2 at) {
    world.astronaut.transform().SetPosition({at.x, at.y, 0});
}

// Black hole -------------------------------------------------------------------------------------

constexpr int kPull = 30;

/// The hole on its root; the trigger of radius 3 around it arms the pull.
ObjectTemplate HoleTemplate(bool trigger) {
    // The flag is captured by value, so the builder stays valid however long after this function
    // it runs.
    return ObjectTemplate("blackHole", [trigger](GameObject& root) {
        root.SetLayer(kTrapLayer);
        auto& hole = root.AddComponent<BlackHoleTrap>();
        hole.rb2D = &KinematicBody(root);
        if (trigger) {
            auto& reach = root.AddComponent<Platform::CircleCollider2D>();
            // This radius must stay larger than the distance at which the pull works. The out of
            // reach cases rely on the gap between the two: the hole gets armed and still does not
            // pull.
            reach.SetRadius(3);
            reach.SetIsTrigger(true);
        }
        hole.gravitationalForce = kPull;
        hole.l = Platform::LayerMask::GetMask({Player::kPlayerLayer});
    });
}

/// The astronaut as in a run: a dynamic body of mass 1 without gravity of its own, standing
/// still, one physics step each frame.
void FreeFlight(TrapWorld& world) {
    // The fixed step is static state of Time, not part of the world passed in. With the step equal
    // to the frame and a mass of 1, a force of F adds F / 60 to the velocity in one frame, which
    // the speed cap test computes with.
    Platform::Time::SetFixedDeltaTime(kFrame);
    world.body->SetBodyType(Platform::RigidbodyType2D::Dynamic);
    world.body->SetGravityScale(0);
    world.body->SetVelocity({0, 0});
}

/// A hole placed `offset` from the astronaut.
BlackHoleTrap& HoleBeside(TrapWorld& world, Vector2 offset, bool trigger = true) {
    // The reference points into a pooled copy that belongs to the world, so it must not outlive
    // that world. The component is dereferenced without a check because the template adds it to
    // the root.
    return *Release(world, world.Pool(HoleTemplate(trigger)), TrapWorld::kPlayerAt + offset)
                .GetComponent<BlackHoleTrap>();
}

/// Frames until the hole's trigger has seen the astronaut.
void UntilArmed(TrapWorld& world, const BlackHoleTrap& hole) {
    // Gives up silently after five frames, so that a hole without a trigger can pass through here
    // too. Callers that need an armed hole must assert canRaycast themselves. The pull may already
    // have begun when this returns.
    for (int frame = 0; frame < 5 && !hole.canRaycast; ++frame) {
        world.Frames(1);
    }
}

// Gravity field ----------------------------------------------------------------------------------

ObjectTemplate FieldTemplate() {
    return ObjectTemplate("gravityTrap", [](GameObject& root) {
        root.SetLayer(kTrapLayer);
        root.scene().CreateObject("gravityTrap band", &root.transform());
        // The end marker lies on the right edge of the box at half its height: the box is 4 wide
        // and 10 high with its centre at (0, 5), so it covers x -2 to 2 and y 0 to 10. Released at
        // y -5, the field therefore spans y -5 to 5.
        root.scene()
            .CreateObject("gravityTrap end", &root.transform())
            .transform()
            .SetLocalPosition({2, 5, 0});
        auto& field = root.AddComponent<GravityTrap>();
        field.rb2D = &KinematicBody(root);
        auto& box = root.AddComponent<Platform::BoxCollider2D>();
        box.SetSize({4, 10});
        box.SetOffset({0, 5});
        box.SetIsTrigger(true);
    });
}

/// A run with a gravity field, a spawner with its two borders, and an astronaut with a rig that
/// the field mirrors.
struct FieldWorld : TrapWorld {
    // Members are initialised in the order of declaration, after the TrapWorld base. The rig needs
    // the astronaut and the canons need the rig, so these lines cannot be swapped.
    Platform::Transform& rig = Create("rig", &astronaut).transform();
    Platform::Transform& canons = Create("canons", &rig.gameObject()).transform();
    GameObject& borderUp = Create("border up");
    GameObject& borderDown = Create("border down");
    Spawner& spawner = Create("spawner").AddComponent<Spawner>();
    PlayerMovementOnlyTouch& movement = *player->playerMovement;
    GravityTrap* field = nullptr;
    GameObject& rock = Create("rock");
    Platform::Collider2D& rockCollider = rock.AddComponent<Platform::BoxCollider2D>();

    // The rig and the borders are wired up before anything uses them.
    // ConfigBordersForGravityTrap(true) gives the normal state, top border on and bottom border
    // off. The field is released clear of the astronaut, so a test starts with normal gravity and
    // decides itself when contact happens.
    FieldWorld() {
        player->playerRigTransform = &rig;
        player->playerCanons = &canons;
        spawner.borderUp = &borderUp;
        spawner.borderDown = &borderDown;
        spawner.ConfigBordersForGravityTrap(true);
        movement.ApplyGravity(); // as the start of a run does
        field = Release(*this, Pool(FieldTemplate()), {44, -5}).GetComponent<GravityTrap>();
        Frames(1);
    }

    // Gravity lives in three places: the movement's modifier, the body's gravity scale and the
    // mirrored rig. They can disagree, for example after the movement's OnQuit, and then this and
    // GravityInverted are both false. That is why a test may check both.
    bool GravityNormal() const {
        return movement.gravityModifier == 1 && body->gravityScale() == movement.playersGravityScale &&
               rig.localScale().y > 0;
    }
    bool GravityInverted() const {
        return movement.gravityModifier == -1 && body->gravityScale() == -movement.playersGravityScale &&
               rig.localScale().y < 0;
    }
};

enum class Contact { Trigger, Collision };

// Calls the field's handler directly instead of moving bodies together, so the trigger path and
// the collision path can be tested alike without depending on physics steps. Nothing but the
// collider is filled in on the collision.
void Enter(FieldWorld& world, Platform::Collider2D& collider, Contact contact) {
    if (contact == Contact::Trigger) {
        world.field->OnTriggerEnter2D(collider);
        return;
    }
    Platform::Collision2D collision;
    collision.collider = &collider;
    world.field->OnCollisionEnter2D(collision);
}

// The counterpart for the exit handlers. It does not require an earlier Enter, which the test of
// an exit without an entry makes use of.
void Leave(FieldWorld& world, Platform::Collider2D& collider, Contact contact) {
    if (contact == Contact::Trigger) {
        world.field->OnTriggerExit2D(collider);
        return;
    }
    Platform::Collision2D collision;
    collision.collider = &collider;
    world.field->OnCollisionExit2D(collision);
}

// Rotating cannon --------------------------------------------------------------------------------

constexpr Vector3 kMuzzle{0.94f, 0, 0};

/// The cannon on its root, its barrel on child 0 and its muzzle on child 1; it looks for static
/// obstacles on the trap layer, which it stands on itself.
ObjectTemplate CannonTemplate(float spin, float secBetweenFire) {
    return ObjectTemplate("rotatingCanonTrap", [spin, secBetweenFire](GameObject& root) {
        root.SetLayer(kTrapLayer);
        // The order of the two CreateObject calls decides the child indices, so the barrel has to
        // be made before the muzzle.
        root.scene().CreateObject("rotatingCanonTrap barrel", &root.transform());
        root.scene()
            .CreateObject("rotatingCanonTrap muzzle", &root.transform())
            .transform()
            .SetLocalPosition(kMuzzle);
        auto& cannon = root.AddComponent<RotatingCanonTrap>();
        cannon.rb2D = &KinematicBody(root);
        auto& mount = root.AddComponent<Platform::CircleCollider2D>();
        mount.SetRadius(0.62f);
        mount.SetIsTrigger(true);
        cannon.health = 3;
        // Degrees per second at a trap speed factor of 1: a spin of 90 turns the cannon 1.5
        // degrees in a frame.
        cannon.moveSpeed = spin;
        cannon.backPushSpeed = 6;
        cannon.secBetweenFire = secBetweenFire;
        // The cannon's own mount is on this layer as well, so the search must not take it for an
        // obstacle. The case with a plain "rock", which expects no step at all, would fail if it
        // did.
        cannon.staticObjectsLayerMask = Platform::LayerMask::GetMask({kTrapLayer});
    });
}

/// Trap assets whose enemy bullets (bare objects) are pooled.
NS_Core::TrapAssets& PoolBullets(TrapWorld& world) {
    // The template is stored in the assets first, and that same object then makes the pool and
    // later finds the copies. The pool has to exist before a cannon fires. Its 40 copies are far
    // more than the handful of shots a test waits for.
    auto& assets = world.Create("trap assets").AddComponent<NS_Core::TrapAssets>();
    assets.enemyBullet = ObjectTemplate("enemyBullet", [](GameObject&) {});
    world.pools.CreatePool(assets.enemyBullet, 40);
    return assets;
}

int BulletsOn(const TrapWorld& world, const NS_Core::TrapAssets& assets) {
    return static_cast<int>(world.CopiesOn(assets.enemyBullet).size());
}

// Saucer -----------------------------------------------------------------------------------------

constexpr float kWaypointHeights[] = {0, -3.4f, -1.4f, -4.6f};

/// The saucer on child 0 of its copy, the heights it bobs between on child 1.
ObjectTemplate SaucerTemplate(float speed) {
    return ObjectTemplate("ufoTrap", [speed](GameObject& root) {
        Platform::Scene& scene = root.scene();
        GameObject& saucer = scene.CreateObject("ufoTrap saucer", &root.transform());
        saucer.SetLayer(kTrapLayer);
        auto& ufo = saucer.AddComponent<UFO_Trap>();
        ufo.rb2D = &KinematicBody(saucer);
        auto& hull = saucer.AddComponent<Platform::PolygonCollider2D>();
        const Vector2 outline[] = {{-0.9f, -0.3f}, {0.9f, -0.3f}, {0.5f, 0.4f}, {-0.5f, 0.4f}};
        hull.SetPoints(outline);
        hull.SetIsTrigger(true);
        ufo.polygonCollider2D = &hull;
        ufo.health = 3;
        ufo.moveSpeed = speed;
        ufo.backPushSpeed = 6;
        // The waypoints are siblings of the saucer, not its children, so they stay put while it
        // moves. For a copy at y 3 they lie at 3, -0.4, 1.6 and -1.6.
        GameObject& heights = scene.CreateObject("ufoTrap waypoints", &root.transform());
        for (const float y : kWaypointHeights) {
            scene.CreateObject("waypoint", &heights.transform()).transform().SetLocalPosition({0, y, 0});
        }
        ufo.positionsParent = &heights;
    });
}

} // namespace

// Both handlers are called by hand, then 30 frames of real overlap follow, so a knock-out by any
// of these routes would show. Game over, vibration and death sound are checked apart from the
// knock-out count, as each could be set off on its own.
TEST(BlackHoleTrap, ContactNeverKnocksThePlayerOut) {
    TrapWorld world;
    FreeFlight(world);
    BlackHoleTrap& hole = HoleBeside(world, {0.5f, 0});
    hole.OnTriggerEnter2D(*world.capsule);
    Platform::Collision2D collision;
    collision.collider = world.capsule;
    hole.OnCollisionEnter2D(collision);
    world.Frames(30); // overlapping, and pulled in

    EXPECT_EQ(world.KnockOuts(), 0);
    EXPECT_FALSE(world.game.isGameOver);
    EXPECT_TRUE(world.vibrations->lengths.empty());
    EXPECT_EQ(world.sounds.Count(&world.meteorDeathSound), 0);
}

TEST(BlackHoleTrap, PullsOnlyOnceArmedAndWithinReach) {
    struct Case {
        const char* name;
        bool trigger;
        /// From the astronaut to the hole.
        Vector2 offset;
        bool pulled;
    };
    // The offsets (0.9, 1.2) and (-1.2, -0.9) are both 1.5 long, well within reach from opposite
    // sides. At 2.9 to the side the capsule still overlaps the trigger of radius 3, so that case
    // tests the reach and not the arming.
    const Case cases[] = {
        {"armed, within reach", true, {0.9f, 1.2f}, true},
        {"armed, from the other side", true, {-1.2f, -0.9f}, true},
        {"never armed, within reach", false, {0.9f, 1.2f}, false},
        // The capsule's nearest edge is 2.5 from the centre: inside the trigger, out of reach.
        {"armed, out of reach", true, {2.9f, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrapWorld world;
        FreeFlight(world);
        const BlackHoleTrap& hole = HoleBeside(world, c.offset, c.trigger);
        UntilArmed(world, hole);
        // Settles whether the hole is armed before the pull is judged, so a case without pull is
        // known to fail for the reason its name gives.
        ASSERT_EQ(hole.canRaycast, c.trigger);
        world.Frames(5);
        const Vector2 velocity = world.body->velocity();
        if (!c.pulled) {
            // Exact zero is a fair demand: the body started at rest and has no gravity, so any
            // other value would come from the hole.
            EXPECT_EQ(velocity, Vector2::Zero());
            continue;
        }
        // Towards the centre; a pull to the left is cut off by the astronaut's speed clamp.
        EXPECT_GT(velocity.Magnitude(), 0.5f);
        // The product is positive when velocity and offset point the same way: for an offset of
        // -0.9 the velocity must be negative too. The sideways check below allows zero because the
        // clamp may take that part away entirely.
        EXPECT_GT(velocity.y * c.offset.y, 0);
        EXPECT_GE(velocity.x * c.offset.x, 0);
    }
}

TEST(BlackHoleTrap, SidewaysPullIsLimitedByTheAstronautsSpeedCap) {
    // The hole stands 0.6 to the right of and 0.8 above the astronaut's centre, per unit.
    constexpr Vector2 kOffset{0.9f, 1.2f};
    for (const float cap : {2.0f, 50.0f}) {
        SCOPED_TRACE("maxSpeedX " + std::to_string(cap));
        TrapWorld world;
        FreeFlight(world);
        world.player->playerMovement->maxSpeedX = cap;
        const BlackHoleTrap& hole = HoleBeside(world, kOffset);
        UntilArmed(world, hole);
        ASSERT_TRUE(hole.canRaycast);
        // Read after arming, since the pull may already have added speed by then. The difference
        // is the gain of exactly one frame.
        const Vector2 before = world.body->velocity();
        world.Frames(1);
        const Vector2 gained = world.body->velocity() - before;
        // The cap limits the strength of the pull before the direction is applied. With a cap of 2
        // the gain is 0.6 * 2 / 60 = 0.02, with a cap of 50 it is 0.6 * 30 / 60 = 0.3. The
        // vertical gain ignores the cap and is 0.8 * 30 / 60 = 0.4 in both cases.
        const float sideways = 0.6f * std::min(static_cast<float>(kPull), cap);
        EXPECT_NEAR(gained.x, sideways * kFrame, sideways * kFrame * 0.02f);
        EXPECT_NEAR(gained.y, 0.8f * kPull * kFrame, 0.8f * kPull * kFrame * 0.02f);
    }
}

TEST(BlackHoleTrap, EscapingCountsRightRoundOnceAndEndsThePull) {
    struct Case {
        const char* name;
        Vector2 offset;
        int rightRounds;
    };
    const Case cases[] = {
        {"caught, then escaped", {0.9f, 1.2f}, 1},
        {"passed by out of reach", {2.9f, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrapWorld world;
        FreeFlight(world);
        const BlackHoleTrap& hole = HoleBeside(world, c.offset);
        UntilArmed(world, hole);
        world.Frames(5);
        const Vector2 centre = PositionOf(hole.gameObject());

        PlaceAstronaut(world, centre + Vector2{-5, 0}); // away, beyond the trigger too
        world.Frames(3);
        EXPECT_EQ(world.achievements.Count(NS_Core::RightRound), c.rightRounds);
        // A hole that never had the astronaut within reach has not been escaped, so the second
        // half of the test does not apply to it.
        if (c.rightRounds == 0) {
            continue;
        }
        // Back within reach of a hole already escaped.
        PlaceAstronaut(world, centre - c.offset);
        // The earlier pull left some speed behind, and moving the transform does not remove it.
        // Without this reset the comparison with zero below would fail even for a hole that no
        // longer pulls.
        world.body->SetVelocity({0, 0});
        world.Frames(10);
        EXPECT_EQ(world.body->velocity(), Vector2::Zero()) << "the hole pulls no more";
        PlaceAstronaut(world, centre + Vector2{-5, 0});
        world.Frames(3);
        EXPECT_EQ(world.achievements.Count(NS_Core::RightRound), 1) << "counted once";
    }
}

TEST(GravityTrap, EnteringInvertsGravityEvenWhenProtected) {
    struct Case {
        const char* name;
        bool canDie;
        bool isInvulnerable;
        bool byPlayer;
    };
    const Case cases[] = {
        {"vulnerable", true, false, true},        {"shielded", false, false, true},
        {"blinking", true, true, true},           {"shielded and blinking", false, true, true},
        {"another collider", true, false, false},
    };
    for (const Contact contact : {Contact::Trigger, Contact::Collision}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (contact == Contact::Trigger ? ", trigger" : ", collision"));
            FieldWorld world;
            world.game.canDie = c.canDie;
            world.game.isInvulnerable = c.isInvulnerable;
            ASSERT_TRUE(world.GravityNormal());
            // In the last case the rock enters instead of the astronaut, and everything checked
            // below must then stay as it was.
            Enter(world, c.byPlayer ? static_cast<Platform::Collider2D&>(*world.capsule) : world.rockCollider,
                  contact);

            EXPECT_EQ(world.GravityInverted(), c.byPlayer);
            EXPECT_EQ(world.GravityNormal(), !c.byPlayer);
            // Inverting gravity also swaps the borders: the top one goes off and the bottom one
            // comes on.
            EXPECT_EQ(world.borderUp.activeSelf(), !c.byPlayer);
            EXPECT_EQ(world.borderDown.activeSelf(), c.byPlayer);
            EXPECT_EQ(world.KnockOuts(), 0);
        }
    }
}

TEST(GravityTrap, LeavingRestoresGravityAndTheTopBorder) {
    for (const Contact contact : {Contact::Trigger, Contact::Collision}) {
        SCOPED_TRACE(contact == Contact::Trigger ? "trigger" : "collision");
        FieldWorld world;
        // Set by hand because the field comes from the test's pool and not from the spawner.
        // Without it the last check would pass even if the exit never cleared the flag.
        world.spawner.isGravityTrapSpawned = true;
        Enter(world, *world.capsule, contact);
        ASSERT_TRUE(world.GravityInverted());
        Leave(world, world.rockCollider, contact);
        EXPECT_TRUE(world.GravityInverted()) << "another collider leaving changes nothing";
        EXPECT_TRUE(world.spawner.isGravityTrapSpawned);

        Leave(world, *world.capsule, contact);
        EXPECT_TRUE(world.GravityNormal());
        EXPECT_TRUE(world.borderUp.activeSelf());
        EXPECT_FALSE(world.borderDown.activeSelf());
        EXPECT_FALSE(world.spawner.isGravityTrapSpawned) << "the spawner may draw the next field";
    }
}

TEST(GravityTrap, ExitLeavesGravityNormalWhateverHappenedInside) {
    enum class Inside { Quit, Nothing };
    struct Case {
        const char* name;
        bool entered;
        Inside inside;
        int exits;
    };
    // These cases tell an exit that sets gravity to normal from one that flips it. A flip would
    // turn gravity upside down again on a second exit, on an exit without entry, and after a quit
    // that had already restored it.
    const Case cases[] = {
        {"a quit inside the field, then its exit", true, Inside::Quit, 1},
        {"a second exit", true, Inside::Nothing, 2},
        {"an exit without an entry", false, Inside::Nothing, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FieldWorld world;
        if (c.entered) {
            Enter(world, *world.capsule, Contact::Trigger);
            ASSERT_TRUE(world.GravityInverted());
        }
        if (c.inside == Inside::Quit) {
            // The movement's own quit handler puts its gravity back; the rig stays mirrored.
            world.movement.OnQuit();
            // Confirms the half-restored state: gravity is normal again while the rig is still
            // upside down. The exit has to mend the rig without touching the gravity wrongly.
            ASSERT_EQ(world.movement.gravityModifier, 1);
            ASSERT_LT(world.rig.localScale().y, 0);
        }
        for (int exit = 0; exit < c.exits; ++exit) {
            Leave(world, *world.capsule, Contact::Trigger);
        }
        EXPECT_TRUE(world.GravityNormal());
        EXPECT_TRUE(world.borderUp.activeSelf());
        EXPECT_FALSE(world.borderDown.activeSelf());
    }
}

TEST(GravityTrap, QuittingTheRunInsideTheFieldLeavesGravityNormal) {
    FieldWorld world;
    // Comes after the constructor's ApplyGravity and overrides its gravity scale with 0, so the
    // astronaut does not fall away before the field reaches it.
    FreeFlight(world);
    world.movement.SetEnabled(true); // so that it hears the quit
    world.Frames(1);
    // Here the field is brought to the astronaut and physics reports the contact, unlike in the
    // tests that call the handlers. The trigger then covers 2 units to either side of the
    // astronaut's x.
    world.field->transform().SetPosition({TrapWorld::kPlayerAt.x, -5, 0});
    world.Frames(2);
    ASSERT_EQ(world.movement.gravityModifier, -1) << "inside the field";
    ASSERT_LT(world.rig.localScale().y, 0);

    // The quit clears the pools, the field with them, and sends the astronaut home.
    NS_Events::UIEvents::RaiseOnClickQuitGame();
    world.Frames(2);
    ASSERT_FALSE(world.field->gameObject().activeSelf());
    EXPECT_EQ(world.movement.gravityModifier, 1);
    EXPECT_GT(world.rig.localScale().y, 0) << "the next run starts upright";
    EXPECT_TRUE(world.borderUp.activeSelf());
    EXPECT_FALSE(world.borderDown.activeSelf());
}

TEST(RotatingCanonTrap, SpinsAtItsSpeedTimesTheTrapSpeedFactor) {
    for (const float factor : {1.0f, 0.5f, 0.16f}) {
        SCOPED_TRACE("trap speed factor " + std::to_string(factor));
        TrapWorld world;
        EnemyTimeScale scale(factor);
        const GameObject& cannon = Release(world, world.Pool(CannonTemplate(90, 0.5f)), {50, 1});
        // The first frame after the release is left out of the measurement, so start-up does not
        // count as spin.
        world.Frames(1);
        const float from = cannon.transform().localRotation();
        world.Frames(30);
        // At a factor of 0.5 the cannon turns 90 * 0.5 * 30 / 60 = 22.5 degrees. Even at full
        // speed it turns just 45, so the plain difference needs no wrap at a full circle.
        EXPECT_NEAR(cannon.transform().localRotation() - from, 90 * factor * 30 * kFrame, 1e-3f);
    }
}

TEST(RotatingCanonTrap, FiresFromItsMuzzleEverySecBetweenFireOnceHalfwayOnScreen) {
    constexpr float kBetween = 0.5f;
    TrapWorld world;
    const NS_Core::TrapAssets& assets = PoolBullets(world);
    const GameObject& cannon = Release(world, world.Pool(CannonTemplate(90, kBetween)), {50, 1});
    // The middle of the screen on the cannon, then just past it.
    world.camera.transform().SetPosition({50 - TrapWorld::kScreenWidth / 2, 0, -10});
    // 60 frames are a full second, twice the firing interval, so the silence is due to the
    // position and not to a shot still pending. The cannon sits exactly on the line here, which
    // does not yet count as beyond it.
    world.Frames(60);
    ASSERT_EQ(BulletsOn(world, assets), 0) << "not yet beyond the middle of the screen";
    world.camera.transform().SetPosition({50.1f - TrapWorld::kScreenWidth / 2, 0, -10});
    std::set<const GameObject*> seen;
    std::vector<int> shotFrames;
    for (int frame = 0; frame < 150; ++frame) {
        world.Frames(1);
        for (const GameObject* bullet : world.CopiesOn(assets.enemyBullet)) {
            // A bullet is recognised by its address and handled in the first frame it is seen. A
            // pooled copy fired a second time would not be counted again, which the large pool and
            // the short run leave room for.
            if (!seen.insert(bullet).second) {
                continue;
            }
            shotFrames.push_back(frame);
            const float rotation = bullet->transform().rotation();
            // The cannon may have turned for one more frame since the shot, which is 1.5 degrees
            // at this spin, so 2 degrees are allowed.
            EXPECT_LE(AngleGap(rotation, cannon.transform().rotation()), 2) << "along the barrel";
            const float radians = rotation * 3.14159265f / 180;
            // Computed from the bullet's own rotation, which keeps the angle of the shot while the
            // cannon turns on. This is what permits the tight position tolerance: at 90 degrees
            // the muzzle is 0.94 straight above the cannon.
            const Vector2 muzzle =
                PositionOf(cannon) + Vector2{std::cos(radians) * kMuzzle.x, std::sin(radians) * kMuzzle.x};
            EXPECT_LT(Vector2::Distance(PositionOf(*bullet), muzzle), 1e-4f) << "from the muzzle";
        }
    }
    // 150 frames are 2.5 s. With a first shot by frame 13 and 30 frames between shots there is
    // time for five, so four leaves a margin.
    ASSERT_GE(shotFrames.size(), 4u);
    EXPECT_LE(shotFrames.front(), 13) << "the first shot within one bounds test";
    for (std::size_t k = 1; k < shotFrames.size(); ++k) {
        EXPECT_NEAR(shotFrames[k] - shotFrames[k - 1], kBetween * 60, 1) << "shot " << k;
    }
}

TEST(RotatingCanonTrap, HoldsFireWhileTheTrapsAreSlowedBelowEightTenths) {
    // 0.79 and 0.8 lie on either side of the threshold. The comparison is strict, so at exactly
    // 0.8 the cannon fires.
    for (const float factor : {0.16f, 0.79f, 0.8f, 1.0f}) {
        SCOPED_TRACE("trap speed factor " + std::to_string(factor));
        TrapWorld world;
        EnemyTimeScale scale(factor);
        const NS_Core::TrapAssets& assets = PoolBullets(world);
        Release(world, world.Pool(CannonTemplate(90, 0.5f)), {44, 1});
        world.Frames(90);
        if (factor < RotatingCanonTrap::kHoldFireBelow) {
            EXPECT_EQ(BulletsOn(world, assets), 0);
        } else {
            EXPECT_GE(BulletsOn(world, assets), 2);
        }
    }
}

TEST(RotatingCanonTrap, StepsRightOffAStaticObstacleUntilClear) {
    struct Case {
        const char* name;
        const char* obstacle;
        int layer;
        int steps;
    };
    const Case cases[] = {
        {"static obstacle", "staticRockLarge", kTrapLayer, 2},
        {"obstacle not named static", "rock", kTrapLayer, 0},
        {"static obstacle on another layer", "staticRockLarge", kOtherLayer, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrapWorld world;
        GameObject& obstacle = world.Create(c.obstacle);
        obstacle.SetLayer(c.layer);
        obstacle.transform().SetPosition({44, 1, 0});
        // From 44 the cannon steps to 46, where its centre is just 0.5 past the obstacle's edge
        // and it must step again. At 48 it is 2.5 clear and stays. A different width here would
        // change the expected number of steps.
        obstacle.AddComponent<Platform::BoxCollider2D>().SetSize({3, 3}); // x 42.5 to 45.5
        const GameObject& cannon = Release(world, world.Pool(CannonTemplate(90, 0.5f)), {44, 1});

        float x = 44;
        std::vector<int> stepFrames;
        for (int frame = 0; frame <= 60; ++frame) {
            // The position is read before the frame runs, so a step taken during the release is
            // noted at frame 0. The 60 frames that follow leave time for about five checks, which
            // shows that the cannon really stops after two steps.
            const Vector2 at = PositionOf(cannon);
            ASSERT_EQ(at.y, 1);
            if (at.x != x) {
                ASSERT_NEAR(at.x - x, 2, 1e-5f) << "frame " << frame;
                stepFrames.push_back(frame);
                x = at.x;
            }
            world.Frames(1);
        }
        EXPECT_EQ(static_cast<int>(stepFrames.size()), c.steps);
        EXPECT_NEAR(x, 44 + 2.0f * static_cast<float>(c.steps), 1e-5f);
        for (std::size_t k = 1; k < stepFrames.size(); ++k) {
            EXPECT_GE(stepFrames[k] - stepFrames[k - 1], 11) << "a step every 0.2 s";
            EXPECT_LE(stepFrames[k] - stepFrames[k - 1], 13);
        }
    }
}

TEST(RotatingCanonTrap, LeavesOnceFarBehind) {
    constexpr float kLine = TrapWorld::kCameraX - TrapWorld::kScreenWidth + 5;
    for (const float x : {kLine - 1, kLine, kLine + 0.1f}) {
        SCOPED_TRACE("at x " + std::to_string(x));
        TrapWorld world;
        const GameObject& cannon = Release(world, world.Pool(CannonTemplate(90, 0.5f)), {x, 1});
        // 15 frames are 0.25 s, enough for one check at the 0.2 s interval. A cannon exactly on
        // the line already counts as left behind.
        world.Frames(15);
        EXPECT_EQ(cannon.activeSelf(), x > kLine);
    }
}

TEST(UFO_Trap, HasNoColliderUntilWithinHalfAUnitOfTheRightEdge) {
    constexpr float kLine = TrapWorld::kCameraX + TrapWorld::kScreenWidth + 0.5f;
    for (const float x : {kLine + 3, kLine + 0.1f, kLine, 44.0f}) {
        SCOPED_TRACE("at x " + std::to_string(x));
        TrapWorld world;
        const GameObject& copy = Release(world, world.Pool(SaucerTemplate(4)), {x, 3});
        const UFO_Trap& saucer = *Child(copy, 0).GetComponent<UFO_Trap>();
        // Off right after the release even for a saucer well inside the line, since no bounds
        // check has switched it on yet.
        EXPECT_FALSE(saucer.polygonCollider2D->enabled());
        world.Frames(15);
        EXPECT_EQ(saucer.polygonCollider2D->enabled(), x <= kLine);
        // The camera moves on and brings it within.
        world.camera.transform().SetPosition({x - TrapWorld::kScreenWidth, 0, -10});
        // The saucer is now level with the camera's x plus kScreenWidth, half a unit inside the
        // line. A saucer whose collider was already on must keep it on.
        world.Frames(15);
        EXPECT_TRUE(saucer.polygonCollider2D->enabled());
    }
}

TEST(UFO_Trap, BobsBetweenItsWaypointHeightsInOrderHoldingItsX) {
    constexpr Vector2 kAt{50, 3};
    TrapWorld world;
    const GameObject& copy = Release(world, world.Pool(SaucerTemplate(4)), kAt);
    const GameObject& saucer = Child(copy, 0);
    std::vector<float> turns;
    float previous = PositionOf(saucer).y;
    EXPECT_NEAR(previous, kAt.y + kWaypointHeights[0], 4 * kFrame + 1e-4f) << "starts at the first height";
    int lastDirection = 0;
    // One round is 3.4 + 2 + 3.2 + 4.6 = 13.2 units. At speed 4 the 480 frames cover 32 units, so
    // two full rounds with their eight turns fit in.
    for (int frame = 0; frame < 480; ++frame) {
        world.Frames(1);
        const Vector2 at = PositionOf(saucer);
        ASSERT_EQ(at.x, kAt.x) << "frame " << frame;
        const int direction = at.y > previous ? 1 : at.y < previous ? -1 : 0;
        // A frame without movement has direction 0 and leaves lastDirection alone. A pause at a
        // height is therefore no turn, and the reversal after it is still noticed. The height
        // recorded is the one before the reversal.
        if (direction != 0 && lastDirection != 0 && direction != lastDirection) {
            turns.push_back(previous);
        }
        if (direction != 0) {
            lastDirection = direction;
        }
        previous = at.y;
    }
    // After the first height, the others in order, then round again.
    ASSERT_GE(turns.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k) {
        SCOPED_TRACE("turn " + std::to_string(k));
        // The heights alternate between down and up, so each one shows as a turn. Turn 0 is at 3 -
        // 3.4 = -0.4 and turn 3 is back at the first height, 3. The tolerance is far below the
        // 0.067 moved in a frame, so the saucer must land on the height and not overshoot it.
        EXPECT_NEAR(turns[k], kAt.y + kWaypointHeights[(k + 1) % 4], 1e-4f);
    }
}

TEST(UFO_Trap, HidesItsCopyOnceLeftBehind) {
    constexpr float kLine = TrapWorld::kCameraX - TrapWorld::kScreenWidth - 3;
    for (const float x : {kLine - 1, kLine, kLine + 0.1f}) {
        SCOPED_TRACE("at x " + std::to_string(x));
        TrapWorld world;
        const GameObject& copy = Release(world, world.Pool(SaucerTemplate(4)), {x, 3});
        world.Frames(15);
        // The root of the copy is checked, not the saucer on child 0, because the whole copy with
        // its waypoints has to go. Exactly on the line counts as left behind.
        EXPECT_EQ(copy.activeSelf(), x > kLine);
    }
}
