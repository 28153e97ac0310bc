/*
 * Exercises StaticTrap inside a TrapWorld, which supplies the player, the run flags, the pools,
 * the camera and the records of sounds, effects and achievements. RockTemplate describes a pooled
 * copy, the world makes a pool from it, and Reuse hands out the copy together with the trap on its
 * first child. Contacts come either from calling the trap's callbacks directly or from letting
 * physics run for some frames. The remaining tests check what a reuse resets and when a copy is
 * hidden, leaving a disturbed state between rounds so that a missing reset shows.
 */
#include "traps/StaticTrap.h"

#include "core/ObjectInstance.h"
#include "meta/AchievementNames.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/time/Time.h"
#include "traps/TrapTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::FX_Assets;
using NS_Traps::StaticTrap;
using Platform::GameObject;
using Platform::ObjectTemplate;
using Platform::RigidbodyConstraints2D;
using Platform::Vector2;
using Platform::Vector3;
using TrapTests::Effects;
using TrapTests::TrapWorld;

namespace {

// RockTemplate hands this range to the trap and the rotating rock test checks against it. It
// leaves out the 3 that Disturb sets, so a scale left over from the last round fails.
constexpr float kMinScale = 0.6f;
constexpr float kMaxScale = 1.4f;

/// A rock as the scene data has it: the pooled copy is a holder, the trap with its body and its
/// shape (a unit square) sits on the first child.
ObjectTemplate RockTemplate(const char* name, NS_Traps::TrapType type) {
    // The type is captured by value because the builder can run after RockTemplate has returned,
    // when a reference to the parameter would dangle.
    return ObjectTemplate(name, [type](GameObject& root) {
        GameObject& rock = root.scene().CreateObject("rock", &root.transform());
        auto& body = rock.AddComponent<Platform::Rigidbody2D>();
        // Without gravity the rock stays where a test puts it, which the exact position check
        // after a collision depends on.
        body.SetGravityScale(0);
        auto& shape = rock.AddComponent<Platform::PolygonCollider2D>();
        // The corners lie half a unit from the centre, so an unscaled rock at x 38.4 covers 37.9
        // to 38.9.
        const Vector2 square[] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
        shape.SetPoints(square);
        auto& trap = rock.AddComponent<StaticTrap>();
        trap.trapType = type;
        trap.rb2D = &body;
        trap.polyCollider2D = &shape;
        trap.minScale = kMinScale;
        trap.maxScale = kMaxScale;
        trap.backPushSpeed = 6;
    });
}

// Neither pointer owns anything. Both are null when the reuse fails, so tests assert on the trap
// before they touch the copy.
struct Rock {
    GameObject* copy = nullptr;
    StaticTrap* trap = nullptr;
};

Rock Reuse(TrapWorld& world, const ObjectTemplate& made, Vector2 at) {
    NS_Core::ObjectInstance* instance = world.pools.ReuseObject(made, {at.x, at.y, 0}, 0);
    if (instance == nullptr || instance->transform->childCount() == 0) {
        return {};
    }
    return {instance->gob, instance->transform->GetChild(0)->gameObject().GetComponent<StaticTrap>()};
}

// Drops z so that the result compares directly with the recorded effect positions. It reads the
// current position, which matters once frames have moved the player.
Vector2 PlayerPosition(const TrapWorld& world) {
    const Vector3 p = world.astronaut.transform().position();
    return {p.x, p.y};
}

/// Puts the trap's body in the state a run could leave it in.
void Disturb(StaticTrap& trap, RigidbodyConstraints2D constraints) {
    // No reuse may produce these values: 3 is above kMaxScale and 12.5 is not a whole degree.
    // Whatever the next reuse fails to reset is therefore caught.
    trap.transform().SetLocalScale({3, 3, 1});
    trap.transform().SetLocalRotation(12.5f);
    // Callers pass the opposite of the constraints they expect after the next reuse.
    trap.rb2D->SetConstraints(constraints);
}

} // namespace

// The callbacks are called directly and no frame runs, so the player is still exactly at kPlayerAt
// and its velocity changes only through the trap.
TEST(StaticTrap, KnockOutRaisesDustAtThePlayerAndCountsMayday) {
    enum class Contact { Trigger, Collision, OtherCollider };
    struct Case {
        const char* name;
        Effects effects;
        Contact contact;
        bool canDie;
        bool isInvulnerable;
        bool isGameOver;
        bool knocksOut;
        // Kept apart from knocksOut because a missing dust pool or effects controller must cost
        // only the dust, not the knock-out.
        bool dust;
    };
    // The first four cases knock out. Each of the last four changes one condition of a case that
    // does, so a failure points at that condition.
    const Case cases[] = {
        {"trigger", Effects::Pooled, Contact::Trigger, true, false, false, true, true},
        {"collision", Effects::Pooled, Contact::Collision, true, false, false, true, true},
        {"no dust pool", Effects::Unpooled, Contact::Collision, true, false, false, true, false},
        {"no effects controller", Effects::Absent, Contact::Collision, true, false, false, true, false},
        {"another collider", Effects::Pooled, Contact::OtherCollider, true, false, false, false, false},
        {"shielded", Effects::Pooled, Contact::Collision, false, false, false, false, false},
        {"blinking", Effects::Pooled, Contact::Trigger, true, true, false, false, false},
        {"run already knocked out", Effects::Pooled, Contact::Collision, true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each case starts the counts afresh, which is why every expected count is
        // 0 or 1.
        TrapWorld world(c.effects);
        Platform::Collider2D& otherCollider = world.Create("bullet").AddComponent<Platform::BoxCollider2D>();
        const Rock rock =
            Reuse(world, world.Pool(RockTemplate("static rock", NS_Traps::staticTrap)), {44, -2});
        ASSERT_NE(rock.trap, nullptr);
        world.game.canDie = c.canDie;
        world.game.isInvulnerable = c.isInvulnerable;
        world.game.isGameOver = c.isGameOver;
        // Both components are non-zero, so a trap that wrongly touches the player shows in either
        // of them.
        world.body->SetVelocity({4, 2});

        if (c.contact == Contact::Collision) {
            Platform::Collision2D collision;
            collision.collider = world.capsule;
            rock.trap->OnCollisionEnter2D(collision);
        } else {
            rock.trap->OnTriggerEnter2D(c.contact == Contact::Trigger ? *world.capsule : otherCollider);
        }

        EXPECT_EQ(world.KnockOuts(), c.knocksOut ? 1 : 0);
        EXPECT_EQ(world.achievements.Count(NS_Core::Mayday), c.knocksOut ? 1 : 0);
        EXPECT_EQ(world.sounds.Count(&world.meteorDeathSound), c.knocksOut ? 1 : 0);
        // Comparing the whole list checks number and place together: a second puff, or one at the
        // rock's {44, -2}, fails.
        EXPECT_EQ(world.EffectsOn(&FX_Assets::dustFX),
                  c.dust ? std::vector<Vector2>{TrapWorld::kPlayerAt} : std::vector<Vector2>{})
            << "at the player, not at the rock";
        EXPECT_EQ(world.AllEffectsOn(), c.dust ? 1 : 0);
        if (c.knocksOut) {
            EXPECT_EQ(world.body->velocity().x, 0);
        } else {
            EXPECT_EQ(world.body->velocity(), (Vector2{4, 2}));
        }
        EXPECT_TRUE(rock.copy->activeSelf()) << "a rock is never destroyed";
    }
}

// Here the contact comes from the physics step instead of a direct call, so the body and shape set
// up by RockTemplate matter.
TEST(StaticTrap, RunningIntoARockKnocksOutOnce) {
    TrapWorld world;
    const Rock rock = Reuse(world, world.Pool(RockTemplate("static rock", NS_Traps::staticTrap)), {50, 3});
    ASSERT_NE(rock.trap, nullptr);
    // These frames show that the rock knocks nobody out while it stands apart; only the later move
    // can then explain the knock-out.
    world.Frames(2);
    ASSERT_EQ(world.KnockOuts(), 0);
    rock.copy->transform().SetPosition({38.4f, 1.3f, 0});
    world.body->SetVelocity({4, 0});
    world.Frames(2);

    EXPECT_EQ(world.KnockOuts(), 1);
    EXPECT_EQ(world.achievements.Count(NS_Core::Mayday), 1);
    EXPECT_EQ(world.body->velocity().x, 0);
    // The player has moved during the frames, so the expected place is read now and not taken from
    // kPlayerAt.
    EXPECT_EQ(world.EffectsOn(&FX_Assets::dustFX), std::vector<Vector2>{PlayerPosition(world)});
    world.Frames(30); // still touching
    EXPECT_EQ(world.KnockOuts(), 1);
    EXPECT_EQ(world.achievements.Count(NS_Core::Mayday), 1);
    const Vector3 at = rock.trap->transform().position();
    EXPECT_EQ((Vector2{at.x, at.y}), (Vector2{38.4f, 1.3f})) << "a plain rock does not give way";
}

TEST(StaticTrap, RotatingRockComesBackAtANewSizeAndAngle) {
    // A fixed seed makes the draws repeatable, so the checks for differing scales and angles
    // cannot fail by chance.
    Platform::Random::InitState(20240611);
    TrapWorld world;
    const ObjectTemplate& made = world.Pool(RockTemplate("static rotate rock", NS_Traps::staticRotate));
    std::vector<float> scales;
    std::set<float> angles;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("reuse " + std::to_string(round));
        const Rock rock = Reuse(world, made, {44, -2});
        ASSERT_NE(rock.trap, nullptr);
        const Vector3 scale = rock.trap->transform().localScale();
        EXPECT_GE(scale.x, kMinScale);
        EXPECT_LE(scale.x, kMaxScale);
        // Exact equality holds only if one drawn number is used for both axes.
        EXPECT_EQ(scale.y, scale.x) << "kept in proportion";
        EXPECT_EQ(scale.z, 1);
        const float angle = rock.trap->transform().localRotation();
        EXPECT_EQ(angle, std::floor(angle)) << "whole degrees";
        EXPECT_GE(angle, 0);
        EXPECT_LE(angle, 359);
        EXPECT_EQ(rock.trap->rb2D->constraints(), RigidbodyConstraints2D::None)
            << "physics may push and turn it";
        if (!scales.empty()) {
            EXPECT_NE(scale.x, scales.back()) << "drawn again on every reuse";
        }
        scales.push_back(scale.x);
        angles.insert(angle);
        Disturb(*rock.trap, RigidbodyConstraints2D::FreezeAll);
    }
    // The set merges repeated angles. Repeats are allowed among the twelve draws; only an angle
    // that never changes fails.
    EXPECT_GT(angles.size(), 1u);
}

// The template carries the scale range here too, and this type must ignore it. The first round
// sees a fresh copy, the second one that Disturb has altered.
TEST(StaticTrap, PlainRockComesBackUnscaledUnrotatedAndFrozen) {
    TrapWorld world;
    const ObjectTemplate& made = world.Pool(RockTemplate("static rock", NS_Traps::staticTrap));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("reuse " + std::to_string(round));
        const Rock rock = Reuse(world, made, {44, -2});
        ASSERT_NE(rock.trap, nullptr);
        EXPECT_EQ(rock.trap->transform().localScale(), (Vector3{1, 1, 1}));
        EXPECT_EQ(rock.trap->transform().localRotation(), 0);
        EXPECT_EQ(rock.trap->rb2D->constraints(), RigidbodyConstraints2D::FreezeAll);
        Disturb(*rock.trap, RigidbodyConstraints2D::None);
    }
}

TEST(StaticTrap, HidesItsCopyOnceLeftBehind) {
    // The rock stands at x 44: it is left behind once the camera is at 63 (a screen width and
    // three units ahead of it) or further.
    TrapWorld world;
    const Rock rock = Reuse(world, world.Pool(RockTemplate("static rock", NS_Traps::staticTrap)), {44, -2});
    ASSERT_NE(rock.trap, nullptr);
    // The distance is 62.9 - 44 = 18.9, just under the 16 + 3 = 19 at which the rock counts as
    // left behind.
    world.camera.transform().SetPosition({62.9f, 0, -10});
    world.Frames(30);
    ASSERT_TRUE(rock.copy->activeSelf()) << "still within the margin";

    // Checks run at intervals, so the stamp of the last one tells when the next is due. Moving the
    // camera just after it must not hide the copy before then.
    const float stamp = rock.trap->lastCallTime;
    ASSERT_GT(stamp, 0) << "a check has run";
    world.camera.transform().SetPosition({63, 0, -10});
    // Time::time() is the start of the last frame run: step while the next one is still early.
    while (Platform::Time::time() + TrapWorld::kFrame < stamp + StaticTrap::kBoundsCheckInterval - 0.001) {
        // The loop ends when the next frame would reach the due time. The 0.001 allows for
        // rounding, so that the frame in which the check is due is not mistaken for an early one.
        world.Frames(1);
        ASSERT_TRUE(rock.copy->activeSelf()) << "checked again too early, at " << Platform::Time::time();
    }
    // The first frame reaches the due time to within the 0.001 allowance; the second is surely
    // past it.
    world.Frames(2);
    EXPECT_FALSE(rock.copy->activeSelf()) << "the whole copy goes, not only the rock";
}
