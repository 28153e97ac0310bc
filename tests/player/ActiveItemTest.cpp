/*
 * Checks how the shield, laser and magnet power-ups treat the objects they meet. The shield and
 * laser tests put one target in a world, call the power-up's contact handler directly and read the
 * result from the target itself, the achievement log and the camera shake. The magnet tests run
 * frames instead, because a pull is movement over time. Each case builds its own world, so nothing
 * carries over from one to the next.
 */
#include "player/ActiveItem.h"

#include "core/CameraShake.h"
#include "core/GameController.h"
#include "meta/AchievementController.h"
#include "meta/AchievementNames.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/time/Time.h"
#include "player/Bullet.h"
#include "player/LaserActive.h"
#include "player/Magnet.h"
#include "player/ShieldActive.h"
#include "support/TestWorld.h"
#include "traps/IDestroyable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::NS_Singleton::AchievementController;
using NS_Core::NS_Singleton::CameraShake;
using NS_Core::NS_Singleton::GameController;
using NS_PlayerAssets::Bullet;
using Platform::GameObject;
using Platform::Vector2;
using Platform::Vector3;
// The bare name is the power-up kind in ItemType.
using MagnetPull = class QuorvexAstronaut::NS_Items::Magnet;

namespace {

// Keeps the reported ids in order, so a test can compare the whole list and notice an extra report
// as well as a missing one. The check on the flag sits in the override, so a report with update
// false fails whichever test caused it.
class AchievementLog final : public AchievementController {
public:
    void CheckAchievements(int id, bool update) override {
        ids.push_back(id);
        EXPECT_TRUE(update);
    }
    int Count(int id) const { return static_cast<int>(std::count(ids.begin(), ids.end(), id)); }
    std::vector<int> ids;
};

/// A meteor-like destroyable that records how it died.
class Rock final : public Platform::Component, public NS_Traps::IDestroyable {
public:
    // Damage is counted but does not lead to Die, which lets a test tell a power-up that kills
    // outright from one that deals damage.
    void TakeDamage(int /*damage*/) override { ++damageTaken; }
    // One entry per call: {true} means exactly one death, caused by an item, while a second call
    // would give {true, true}.
    void Die(bool deathByItem) override { deaths.push_back(deathByItem); }
    int damageTaken = 0;
    std::vector<bool> deaths;
};

enum class Target { Rock, EnemyBullet, PlayerBullet, Plain };
enum class Via { TriggerEnter, TriggerStay, TriggerExit, CollisionEnter };

const char* Name(Target target) {
    switch (target) {
    case Target::Rock:
        return "rock";
    case Target::EnemyBullet:
        return "enemy bullet";
    case Target::PlayerBullet:
        return "player bullet";
    case Target::Plain:
        return "plain object";
    }
    // No enumerator gets here. A new Target needs its own case, or its trace name comes out empty.
    return "";
}

const char* Name(Via via) {
    switch (via) {
    case Via::TriggerEnter:
        return "trigger enter";
    case Via::TriggerStay:
        return "trigger stay";
    case Via::TriggerExit:
        return "trigger exit";
    case Via::CollisionEnter:
        return "collision enter";
    }
    return "";
}

/// A camera at x 40 over a view 16 wide (right edge at 48), the achievements and the camera shake.
struct ActiveWorld : TestSupport::TestWorld {
    static constexpr float kCameraX = 40;

    Platform::Camera& camera = Create("camera").AddComponent<Platform::Camera>();
    GameController& game = Create("game").AddComponent<GameController>();
    AchievementLog& achievements = Create("achievements").AddComponent<AchievementLog>();
    CameraShake& shake = Create("shake").AddComponent<CameraShake>();
    GameObject& target = Create("target");
    // Must stay below target: members are initialised in declaration order, and this collider is
    // added to that object.
    Platform::CircleCollider2D& targetCollider = target.AddComponent<Platform::CircleCollider2D>();
    Rock* rock = nullptr;
    Bullet* bullet = nullptr;

    // Adds only the component the kind needs. The rock and bullet pointers stay null for the other
    // kinds, and later code uses those nulls to tell the kinds apart; for Plain both are null.
    ActiveWorld(Target kind, Vector2 at) {
        camera.transform().SetPosition({kCameraX, 0, -10});
        game.screenWidth = 16;
        game.screenHeight = 5;
        target.transform().SetPosition({at.x, at.y, 0});
        if (kind == Target::Rock) {
            rock = &target.AddComponent<Rock>();
        } else if (kind == Target::EnemyBullet || kind == Target::PlayerBullet) {
            bullet = &target.AddComponent<Bullet>();
            bullet->bulletType =
                kind == Target::EnemyBullet ? NS_PlayerAssets::enemyBullet : NS_PlayerAssets::playerBullet;
        }
    }

    // Calls the handler itself instead of letting colliders overlap in a physics step. Contact
    // therefore happens wherever the target stands, and its position matters only if the power-up
    // reads it.
    void Contact(NS_Items::ActiveItem& item, Via via) {
        switch (via) {
        case Via::TriggerEnter:
            item.OnTriggerEnter2D(targetCollider);
            break;
        case Via::TriggerStay:
            item.OnTriggerStay2D(targetCollider);
            break;
        case Via::TriggerExit:
            item.OnTriggerExit2D(targetCollider);
            break;
        case Via::CollisionEnter: {
            // Only the collider is filled in. A handler that starts reading other parts of the
            // collision would find them at their defaults here.
            Platform::Collision2D collision;
            collision.collider = &targetCollider;
            item.OnCollisionEnter2D(collision);
            break;
        }
        }
    }

    /// The target died: a rock through its Die, a bullet by switching itself off.
    bool Destroyed() const {
        if (rock != nullptr) {
            return !rock->deaths.empty();
        }
        // A plain object has neither pointer set, so it never counts as destroyed, even when
        // something switches it off.
        return bullet != nullptr && !target.activeSelf();
    }
    // Exact comparison is sound because 3 and 0.25 have exact float values. Both must match, so a
    // shake of another strength or length reads as no shake.
    bool Shook() const { return shake.startingIntensity == 3 && shake.shakeTimerTotal == 0.25f; }
};

} // namespace

TEST(ShieldActive, DestroysWhatItTouchesButThePlayersOwnBullets) {
    struct Case {
        Target target;
        bool destroyed;
    };
    const Case cases[] = {
        {Target::Rock, true},
        {Target::EnemyBullet, true},
        {Target::PlayerBullet, false},
        {Target::Plain, false},
    };
    for (const Case& c : cases) {
        for (Via via : {Via::TriggerEnter, Via::CollisionEnter}) {
            SCOPED_TRACE(std::string(Name(c.target)) + " by " + Name(via));
            // At x 44 the target is well inside the view, 4 units short of its right edge.
            ActiveWorld world(c.target, {44, 0});
            auto& shield = world.Create("shield").AddComponent<NS_Items::ShieldActive>();
            world.Contact(shield, via);
            EXPECT_EQ(world.Destroyed(), c.destroyed);
            if (world.rock != nullptr) {
                EXPECT_EQ(world.rock->deaths, std::vector<bool>{true}) << "a power-up kill";
                // The shield kills through Die alone; dealing damage first would show up here.
                EXPECT_EQ(world.rock->damageTaken, 0);
            }
            // Comparing whole lists demands exactly one NoMatch per kill and no report at all for
            // a spared target.
            EXPECT_EQ(world.achievements.ids,
                      c.destroyed ? std::vector<int>{NS_Core::NoMatch} : std::vector<int>{});
            EXPECT_EQ(world.Shook(), c.destroyed);
        }
    }
}

TEST(ActiveItem, BaseHandsTriggerAndCollisionEntriesOnButNotStays) {
    // The shield keeps the base's contact routing.
    for (Via via : {Via::TriggerEnter, Via::TriggerStay, Via::TriggerExit, Via::CollisionEnter}) {
        SCOPED_TRACE(Name(via));
        // The shield does destroy rocks, so a rock that survives can only owe it to the kind of
        // contact.
        ActiveWorld world(Target::Rock, {44, 0});
        auto& shield = world.Create("shield").AddComponent<NS_Items::ShieldActive>();
        world.Contact(shield, via);
        EXPECT_EQ(world.Destroyed(), via == Via::TriggerEnter || via == Via::CollisionEnter);
    }
}

TEST(LaserActive, BurnsWhatItTouchesUpToTheRightEdgeOfTheView) {
    // Unlike the shield, the laser burns the player's own bullets too; the plain object is the one
    // kind it spares.
    const Target targets[] = {Target::Rock, Target::EnemyBullet, Target::PlayerBullet, Target::Plain};
    // The right edge of the view is at x 48.
    const float xs[] = {30, 48, 48.1f};
    // The view starts at x 32, so 30 shows that there is no limit on the left. The right limit
    // includes the edge: 48 burns and 48.1 does not.
    for (Target target : targets) {
        for (float x : xs) {
            // Stays and exits burn as well as entries, in contrast to the base routing that the
            // shield keeps.
            for (Via via : {Via::TriggerEnter, Via::TriggerStay, Via::TriggerExit, Via::CollisionEnter}) {
                SCOPED_TRACE(std::string(Name(target)) + " at x " + std::to_string(x) + " by " + Name(via));
                ActiveWorld world(target, {x, 2});
                auto& laser = world.Create("laser").AddComponent<NS_Items::LaserActive>();
                world.Contact(laser, via);
                const bool burns = target != Target::Plain && x <= 48;
                EXPECT_EQ(world.Destroyed(), burns);
                EXPECT_EQ(world.Shook(), burns);
                if (world.rock != nullptr && burns) {
                    EXPECT_EQ(world.rock->deaths, std::vector<bool>{true});
                }
                // Fewer targets count than burn: a burnt rock or player bullet must leave the list
                // empty, and an enemy bullet adds one MahLaser.
                const bool countsForLaser = burns && target == Target::EnemyBullet;
                EXPECT_EQ(world.achievements.ids,
                          countsForLaser ? std::vector<int>{NS_Core::MahLaser} : std::vector<int>{});
            }
        }
    }
}

// The stars start 5, 5, 12, 5 and 5 units from the magnet in the plane; the second has the offset
// (-3, 4). Only the third is too far away, and the last two are refused for their tags. Both
// "coin" and "Coin" are accepted, but the whole tag has to match.
TEST(Magnet, PullsOnlyStarsWithinReachTowardsItself) {
    struct Case {
        const char* name;
        const char* tag;
        Vector3 at;
        bool pulled;
    };
    // The magnet sits at (40, 0) and reaches 11 units.
    const Case cases[] = {
        {"a star ahead", "coin", {45, 0, 0}, true},
        {"a star above and behind, lifted off the plane", "Coin", {37, 4, 2}, true},
        {"a star out of reach", "coin", {52, 0, 0}, false},
        {"not a star", "Untagged", {45, 0, 0}, false},
        {"a tag that only starts like it", "coins", {45, 0, 0}, false},
    };
    // Must stay small enough that a star 5 units away does not arrive, since the distance closed
    // would then fall short of speed times time.
    constexpr int kFrames = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TestWorld world;
        GameObject& magnetObject = world.Create("magnet");
        magnetObject.transform().SetPosition({40, 0, 0});
        auto& magnet = magnetObject.AddComponent<MagnetPull>();
        GameObject& star = world.Create("star");
        star.SetTag(c.tag);
        star.transform().SetPosition(c.at);
        // A kinematic body is not moved by gravity or forces, so the displacement measured is the
        // magnet's doing.
        star.AddComponent<Platform::Rigidbody2D>().SetBodyType(Platform::RigidbodyType2D::Kinematic);
        star.AddComponent<Platform::CircleCollider2D>().SetIsTrigger(true);

        const float before = Vector2::Distance(Platform::ToVector2(c.at), {40, 0});
        float seconds = 0;
        for (int i = 0; i < kFrames; ++i) {
            world.Frames(1);
            seconds += Platform::Time::deltaTime();
        }
        const Vector3 now = star.transform().position();
        const float after = Vector2::Distance(Platform::ToVector2(now), {40, 0});
        if (c.pulled) {
            EXPECT_NEAR(before - after, magnet.coinMoveSpeed * seconds, 1e-3f);
            // Straight at the magnet: the offset keeps its direction.
            const Vector2 from = Platform::ToVector2(c.at) - Vector2{40, 0};
            const Vector2 to = Platform::ToVector2(now) - Vector2{40, 0};
            // The cross product of two parallel offsets is zero: from (-3, 4) to (-2.4, 3.2) it is
            // -9.6 + 9.6 = 0. A sideways drift would make it nonzero.
            EXPECT_NEAR(from.x * to.y - from.y * to.x, 0, 1e-3f);
            // The pull also brings the star onto the magnet's plane, from z 2 in the lifted case.
            EXPECT_EQ(now.z, 0);
        } else {
            EXPECT_EQ(now, c.at);
        }
    }
}

TEST(Magnet, StopsAStarOnItselfAndHonoursItsLayers) {
    struct Case {
        const char* name;
        int layers;
        Vector3 expected;
    };
    // The star starts 0.02 units away, and the exact comparison below fails if it overshoots or
    // jitters around the magnet. In the second case the mask holds layer 3 alone, so the star on
    // layer 8 must not move.
    const Case cases[] = {
        {"reaches the magnet without passing it", Platform::LayerMask::kEverything, {40, 0, 0}},
        {"a star on a layer left out", Platform::LayerMask::GetMask({3}), {40.02f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::TestWorld world;
        GameObject& magnetObject = world.Create("magnet");
        magnetObject.transform().SetPosition({40, 0, 0});
        magnetObject.AddComponent<MagnetPull>().pickUpLayers = c.layers;
        GameObject& star = world.Create("star");
        star.SetTag("coin");
        star.SetLayer(8);
        star.transform().SetPosition({40.02f, 0, 0});
        star.AddComponent<Platform::CircleCollider2D>().SetIsTrigger(true);
        world.Frames(3);
        EXPECT_EQ(star.transform().position(), c.expected);
    }
}
