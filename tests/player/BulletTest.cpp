/*
 * Checks the life of a pooled bullet: its flight, what it hits, and the ways it ends. Tests fire
 * bullets into a small view, run a fixed number of frames, and then read whether the bullet is
 * still on, along with the bursts, sounds, vibrations and damage recorded. Two endings are kept
 * apart throughout: hiding out of view is silent, while a death leaves a burst. The traps' speed
 * factor is static and outlives a world, so a test that changes it has to put it back.
 */
#include "player/Bullet.h"

#include "core/ObjectInstance.h"
#include "core/TimeController.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "traps/IDestroyable.h"
#include "traps/TrapTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::FX_Assets;
using NS_Core::NS_Singleton::TimeController;
using NS_PlayerAssets::Bullet;
using NS_PlayerAssets::BulletType;
using Platform::GameObject;
using Platform::Vector2;
using Platform::Vector3;
using TrapTests::TrapWorld;

namespace {

constexpr int kTrapLayer = 7;
constexpr int kPlayerBulletLayer = 9;
// Taken from Bullet itself, so the layer the tests give enemy bullets is the one a player bullet
// refuses to damage.
constexpr int kEnemyBulletLayer = Bullet::kUndamagedLayer;
/// 20 world units a second at 60 frames a second.
constexpr float kFastSpeed = 1200;

/// Every hit and death it is dealt.
class DamageLog final : public Platform::Component, public NS_Traps::IDestroyable {
public:
    // Hits are recorded without dying, so a test can see whether the bullet itself ever calls Die
    // on its target.
    void TakeDamage(int damage) override { damages.push_back(damage); }
    void Die(bool deathByItem) override { deaths.push_back(deathByItem); }
    std::vector<int> damages;
    std::vector<bool> deaths;
};

/// Sets the traps' speed factor for one test and puts it back.
struct EnemyScale {
    // The factor is static, so a value left behind would slow enemy bullets in later tests. The
    // destructor sets it to 1 rather than to the earlier value, so these objects should not be
    // nested.
    explicit EnemyScale(float value) { TimeController::enemyTimeScale = value; }
    ~EnemyScale() { TimeController::enemyTimeScale = 1; }
};

/// The trap world with pooled bullet bursts and their sounds. Its view spans x 32 to 48 around
/// the camera at 40, y -5 to 5.
struct BulletWorld : TrapWorld {
    // The two sound templates build nothing; tests recognise a sound by the address of its
    // template. They are members so that the pointers handed to the sound pool stay valid as long
    // as the world.
    Platform::ObjectTemplate burstSound{"player bullet burst", [](GameObject&) {}};
    Platform::ObjectTemplate deathSound{"death by bullet", [](GameObject&) {}};

    BulletWorld() {
        // Loops over pointers to members to treat both effects alike. Each template is assigned
        // before its pool is created from it, and EffectsOn later looks the bursts up through the
        // same member.
        for (Platform::ObjectTemplate FX_Assets::*effect :
             {&FX_Assets::playerBulletBurstFX, &FX_Assets::EnemyBulletBurstFX}) {
            fx->*effect = Platform::ObjectTemplate("effect", [](GameObject&) {});
            pools.CreatePool(fx->*effect, 3);
        }
        sounds.fxPool.playerBulletBurstMeteor = &burstSound;
        sounds.fxPool.deathByBullet = &deathSound;
    }

    /// A bullet from a pool of its own, handed out at `at` heading `rotation` degrees.
    Bullet& Fire(BulletType type, Vector2 at, float rotation = 0, float speed = kFastSpeed,
                 float lifeSpan = 4) {
        // The lambda captures its settings by value, so the template holds its own copies and does
        // not depend on this call's arguments. Every call makes a new template with its own pool,
        // so two bullets fired in one test are separate objects.
        const Platform::ObjectTemplate& made =
            Pool(Platform::ObjectTemplate("bullet", [type, speed, lifeSpan](GameObject& root) {
                root.SetLayer(type == NS_PlayerAssets::playerBullet ? kPlayerBulletLayer : kEnemyBulletLayer);
                auto& rigidbody = root.AddComponent<Platform::Rigidbody2D>();
                // Without gravity, a bullet fired with speed 0 stays where it was placed, which
                // several tests rely on.
                rigidbody.SetGravityScale(0);
                auto& circle = root.AddComponent<Platform::CircleCollider2D>();
                circle.SetRadius(0.1f);
                // As a trigger the bullet reports contact without being pushed aside, so it can
                // fly on through things it does not hit.
                circle.SetIsTrigger(true);
                auto& bullet = root.AddComponent<Bullet>();
                bullet.bulletType = type;
                bullet.moveSpeed = speed;
                bullet.lifeSpan = lifeSpan;
                // The bullet is given its body and collider by hand; both belong to the same
                // object and live as long as it does.
                bullet.rb2D = &rigidbody;
                bullet.circleCollider = &circle;
            }));
        return Reuse(made, at, rotation);
    }
    // Takes the pool's next object and returns its Bullet. The component is dereferenced without a
    // check, so the template must be one that Fire made. Calling it again for the same template
    // starts the bullet's next life.
    Bullet& Reuse(const Platform::ObjectTemplate& made, Vector2 at, float rotation = 0) {
        return *pools.ReuseObject(made, {at.x, at.y, 0}, rotation)->gob->GetComponent<Bullet>();
    }

    /// A 1 x 1 box at `at`; destroyable unless `destroyable` is false.
    DamageLog* Target(Vector2 at, int layer, bool destroyable = true) {
        GameObject& target = Create("target");
        target.SetLayer(layer);
        target.transform().SetPosition({at.x, at.y, 0});
        target.AddComponent<Platform::BoxCollider2D>().SetSize({1, 1});
        return destroyable ? &target.AddComponent<DamageLog>() : nullptr;
    }

    // Counts the bursts currently shown for each kind; a hidden bullet should add to neither.
    int PlayerBursts() const { return static_cast<int>(EffectsOn(&FX_Assets::playerBulletBurstFX).size()); }
    int EnemyBursts() const { return static_cast<int>(EffectsOn(&FX_Assets::EnemyBulletBurstFX).size()); }
};

bool On(const Bullet& bullet) {
    return bullet.gameObject().activeSelf();
}
float X(const Bullet& bullet) {
    return bullet.transform().position().x;
}

} // namespace

// The velocity already contains the frame time: moveSpeed 600 gives 10 units a second at 60 frames
// a second and 20 at 30. Traps slowed to 0.5 halve an enemy bullet to 5 but leave a player bullet
// at 10.
TEST(Bullet, VelocityIsSpeedTimesFrameTimeAlongItsRight) {
    struct Case {
        const char* name;
        BulletType type;
        float rotation;
        float enemyTimeScale;
        double frame;
    };
    const Case cases[] = {
        {"player bullet, ahead", NS_PlayerAssets::playerBullet, 0, 1, 1.0 / 60},
        {"player bullet, upwards, traps slowed", NS_PlayerAssets::playerBullet, 90, 0.5f, 1.0 / 60},
        {"player bullet, longer frame", NS_PlayerAssets::playerBullet, 0, 1, 1.0 / 30},
        {"enemy bullet, backwards", NS_PlayerAssets::enemyBullet, 180, 1, 1.0 / 60},
        {"enemy bullet, traps slowed", NS_PlayerAssets::enemyBullet, 180, 0.5f, 1.0 / 60},
        {"enemy bullet, traps slowed, longer frame", NS_PlayerAssets::enemyBullet, 150, 0.16f, 1.0 / 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletWorld world;
        // Has to exist before the frame runs, because the bullet reads the factor while computing
        // its velocity.
        const EnemyScale scale(c.enemyTimeScale);
        Bullet& bullet = world.Fire(c.type, {40, 0}, c.rotation, 600);
        world.Frames(1, c.frame);

        const float factor = c.type == NS_PlayerAssets::enemyBullet ? c.enemyTimeScale : 1;
        const float speed = 600 * static_cast<float>(c.frame) * factor;
        // Turns degrees into a direction. In the last case the speed is 600 / 30 * 0.16 = 3.2,
        // which at 150 degrees gives a velocity of about (-2.77, 1.6).
        const float radians = c.rotation * 3.14159265f / 180;
        const Vector2 velocity = bullet.rb2D->velocity();
        EXPECT_NEAR(velocity.x, std::cos(radians) * speed, 1e-3f);
        EXPECT_NEAR(velocity.y, std::sin(radians) * speed, 1e-3f);
    }
}

TEST(Bullet, HidesWithoutABurstOnceOutOfView) {
    struct Case {
        const char* name;
        BulletType type;
        Vector2 at;
        bool hidden;
    };
    // The view spans x 32 to 48 and y -5 to 5. The limits are 48 + 1 = 49, 32 - 3 = 29 and the top
    // and bottom edges themselves, and a bullet exactly on a limit is already hidden.
    const Case cases[] = {
        {"centre", NS_PlayerAssets::playerBullet, {40, 0}, false},
        {"just short of a unit past the right edge", NS_PlayerAssets::playerBullet, {48.9f, 0}, false},
        {"a unit past the right edge", NS_PlayerAssets::playerBullet, {49, 0}, true},
        {"just short of three units behind the left edge", NS_PlayerAssets::playerBullet, {29.1f, 0}, false},
        {"three units behind the left edge", NS_PlayerAssets::playerBullet, {29, 0}, true},
        {"just below the top", NS_PlayerAssets::playerBullet, {40, 4.9f}, false},
        {"top", NS_PlayerAssets::playerBullet, {40, 5}, true},
        {"just above the bottom", NS_PlayerAssets::playerBullet, {40, -4.9f}, false},
        {"bottom", NS_PlayerAssets::playerBullet, {40, -5}, true},
        {"enemy bullet behind the left edge", NS_PlayerAssets::enemyBullet, {29, 0}, true},
        {"enemy bullet below the bottom", NS_PlayerAssets::enemyBullet, {35, -6}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletWorld world;
        // Speed 0 holds the bullet at the tested position, so only its place can decide the
        // outcome.
        Bullet& bullet = world.Fire(c.type, c.at, 0, 0);
        world.Frames(2);

        EXPECT_EQ(On(bullet), !c.hidden);
        // No burst, sound or vibration: leaving the view must not run the death effects.
        EXPECT_EQ(world.PlayerBursts() + world.EnemyBursts(), 0);
        EXPECT_TRUE(world.sounds.clips.empty());
        EXPECT_TRUE(world.vibrations->lengths.empty());
    }
}

TEST(Bullet, LeftBehindByTheCameraHides) {
    BulletWorld world;
    Bullet& bullet = world.Fire(NS_PlayerAssets::enemyBullet, {40, 0}, 0, 0);
    world.Frames(2);
    ASSERT_TRUE(On(bullet));
    // The bullet has not moved, but at x 40 it is now 22 units behind the left edge, far past the
    // three allowed. The limits therefore have to follow the camera each frame.
    world.camera.transform().SetPosition({70, 0, -10}); // the view now starts at x 62
    world.Frames(1);
    EXPECT_FALSE(On(bullet));
    EXPECT_EQ(world.EnemyBursts(), 0);
}

// The bullet travels from x 40 to 45 while the target stands at 43. One that ignores its target
// must come out on the far side, so the misses prove contact without effect, not a shot that fell
// short.
TEST(Bullet, PlayerBulletHitsOnlyDestroyablesOffTheEnemyBulletLayer) {
    enum class Target { Destroyable, DestroyableOnEnemyBulletLayer, Plain, EnemyBullet };
    struct Case {
        const char* name;
        Target target;
        bool hits;
    };
    const Case cases[] = {
        {"destroyable", Target::Destroyable, true},
        {"destroyable on the enemy bullets' layer", Target::DestroyableOnEnemyBulletLayer, false},
        {"not destroyable", Target::Plain, false},
        {"an enemy bullet", Target::EnemyBullet, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletWorld world;
        DamageLog* log = nullptr;
        Bullet* enemy = nullptr;
        switch (c.target) {
        case Target::Destroyable:
            log = world.Target({43, 0}, kTrapLayer);
            break;
        case Target::DestroyableOnEnemyBulletLayer:
            log = world.Target({43, 0}, kEnemyBulletLayer);
            break;
        case Target::Plain:
            world.Target({43, 0}, kTrapLayer, false);
            break;
        case Target::EnemyBullet:
            enemy = &world.Fire(NS_PlayerAssets::enemyBullet, {43, 0}, 0, 0);
            break;
        }
        Bullet& bullet = world.Fire(NS_PlayerAssets::playerBullet, {40, 0});
        // Set after the hand-out and before the first frame, in time for the hit that reads it.
        bullet.damage = 2;
        world.Frames(15); // 5 units at 20 a second

        if (c.hits) {
            ASSERT_NE(log, nullptr);
            EXPECT_EQ(log->damages, std::vector<int>{2});
            EXPECT_TRUE(log->deaths.empty()) << "the target decides whether the damage kills it";
            EXPECT_FALSE(On(bullet));
            const auto bursts = world.EffectsOn(&FX_Assets::playerBulletBurstFX);
            ASSERT_EQ(bursts.size(), 1u);
            // The bullet moves a third of a unit per frame, so the contact is seen only to within
            // a step of the box's left face at 42.5; the tolerance covers that and the bullet's
            // radius.
            EXPECT_NEAR(bursts[0].x, 42.5f, 0.6f) << "where the bullet met the box";
            EXPECT_EQ(world.sounds.Count(&world.burstSound), 1);
        } else {
            if (log != nullptr) {
                EXPECT_TRUE(log->damages.empty());
            }
            EXPECT_TRUE(On(bullet));
            EXPECT_GT(X(bullet), 44) << "flew on through it";
            EXPECT_EQ(world.PlayerBursts(), 0);
            EXPECT_TRUE(world.sounds.clips.empty());
        }
        // The enemy bullet is a bystander here: bullets that cross must both survive.
        if (enemy != nullptr) {
            EXPECT_TRUE(On(*enemy));
            EXPECT_EQ(world.EnemyBursts(), 0);
        }
    }
}

TEST(Bullet, OneBulletDamagesOneOfTwoTargetsItMeetsAtOnce) {
    BulletWorld world;
    // Both boxes have their left face at x 42.5 and overlap in height, so the bullet meets them in
    // the same step. Which one takes the damage is left open; the sum must be one.
    DamageLog* first = world.Target({43, 0}, kTrapLayer);
    DamageLog* second = world.Target({43, 0.1f}, kTrapLayer);
    Bullet& bullet = world.Fire(NS_PlayerAssets::playerBullet, {40, 0});
    world.Frames(15);

    EXPECT_EQ(first->damages.size() + second->damages.size(), 1u);
    EXPECT_FALSE(On(bullet));
    EXPECT_EQ(world.PlayerBursts(), 1);
}

TEST(Bullet, EnemyBulletKnocksOutOnlyAnUnprotectedPlayer) {
    struct Case {
        const char* name;
        bool canDie;
        bool isInvulnerable;
        bool knocksOut;
    };
    // Either protection is enough: canDie false stands for the shield, isInvulnerable for the
    // blinking. The player is knocked out only with canDie true and isInvulnerable false.
    const Case cases[] = {
        {"unprotected", true, false, true},
        {"shielded", false, false, false},
        {"blinking", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletWorld world;
        world.game.canDie = c.canDie;
        world.game.isInvulnerable = c.isInvulnerable;
        // Flies left at 20 units a second into the astronaut at (38, 1).
        Bullet& bullet = world.Fire(NS_PlayerAssets::enemyBullet, {42, 1}, 180);
        // 18 frames at 20 units a second are 6 units, from x 42 to 36, so a bullet that is not
        // stopped ends up past the player at 38.
        world.Frames(18);

        EXPECT_EQ(world.KnockOuts(), c.knocksOut ? 1 : 0);
        EXPECT_EQ(On(bullet), !c.knocksOut);
        EXPECT_EQ(world.EnemyBursts(), c.knocksOut ? 1 : 0);
        EXPECT_EQ(world.sounds.Count(&world.deathSound), c.knocksOut ? 1 : 0);
        EXPECT_EQ(world.PlayerBursts(), 0);
        if (!c.knocksOut) {
            EXPECT_LT(X(bullet), 37) << "flew on through the player";
        }
    }
}

TEST(Bullet, OnlyEnemyBulletsDieAtTheEndOfTheirLifeSpan) {
    struct Case {
        const char* name;
        BulletType type;
        bool dies;
    };
    // Both bullets stand still in the middle of the view, so neither can hide, and the life span
    // of 0.5 s is the only thing that could end them.
    const Case cases[] = {
        {"enemy bullet", NS_PlayerAssets::enemyBullet, true},
        {"player bullet", NS_PlayerAssets::playerBullet, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletWorld world;
        Bullet& bullet = world.Fire(c.type, {40, 0}, 0, 0, 0.5f);
        world.Frames(27); // 0.45 s
        ASSERT_TRUE(On(bullet));
        // Now 0.55 s after the hand-out, just past the life span.
        world.Frames(6);
        EXPECT_EQ(On(bullet), !c.dies);
        EXPECT_EQ(world.EnemyBursts(), c.dies ? 1 : 0) << "a death, with its burst";
        // Another second shows that the player bullet has no later end either, and that the dead
        // enemy bullet stays off.
        world.Frames(60);
        EXPECT_EQ(On(bullet), !c.dies);
    }
}

TEST(Bullet, HandedOutAgainItLivesAFullLifeSpan) {
    BulletWorld world;
    Bullet& bullet = world.Fire(NS_PlayerAssets::enemyBullet, {40, 0}, 0, 0, 0.5f);
    // Refers to the template Fire just stored; it is the last one because nothing else was pooled
    // in between.
    const Platform::ObjectTemplate& made = world.templates.back();
    world.Frames(18); // 0.3 s
    // The same object comes back while still alive, so the old reference now watches its second
    // life.
    ASSERT_EQ(&world.Reuse(made, {42, 1}), &bullet) << "a pool of one";
    // An expiry left over from the first life would have struck 0.5 s after the first hand-out.
    // The bullet still being on shows that handing it out restarts the count.
    world.Frames(27); // 0.45 s after the second hand-out, 0.75 s after the first
    EXPECT_TRUE(On(bullet));
    EXPECT_EQ(world.EnemyBursts(), 0);
    world.Frames(6);
    EXPECT_FALSE(On(bullet));
    EXPECT_EQ(world.EnemyBursts(), 1);
}

TEST(Bullet, DamageKillsIt) {
    BulletWorld world;
    Bullet& bullet = world.Fire(NS_PlayerAssets::enemyBullet, {44, 2}, 0, 0);
    // One point of damage is enough, and the effect is immediate: no frame runs before the checks.
    bullet.TakeDamage(1);
    EXPECT_FALSE(On(bullet));
    EXPECT_EQ(world.EffectsOn(&FX_Assets::EnemyBulletBurstFX), (std::vector<Vector2>{{44, 2}}));
}

TEST(Bullet, DeathBurstsOnceAndVibratesOnlyForAPlayerBulletOnScreen) {
    struct Case {
        const char* name;
        BulletType type;
        Vector2 at;
        bool vibrates;
    };
    // The vibration needs the bullet to be left of the right edge; at exactly 48 it already fails
    // to count as on screen. The burst does not depend on that and appears in all four cases.
    const Case cases[] = {
        {"player bullet in view", NS_PlayerAssets::playerBullet, {47.5f, 1}, true},
        {"player bullet on the right edge", NS_PlayerAssets::playerBullet, {48, 1}, false},
        {"player bullet past the right edge", NS_PlayerAssets::playerBullet, {48.5f, 1}, false},
        {"enemy bullet in view", NS_PlayerAssets::enemyBullet, {40, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BulletWorld world;
        Bullet& bullet = world.Fire(c.type, c.at, 0, 0);
        bullet.Die(false);
        // The second call must change nothing, or the burst and vibration counts below would
        // double.
        bullet.Die(false);

        EXPECT_FALSE(On(bullet));
        EXPECT_EQ(world.vibrations->Count(100), c.vibrates ? 1 : 0);
        // Checked along with the count of 100, so a vibration of another length is caught too.
        EXPECT_EQ(world.vibrations->lengths.size(), c.vibrates ? 1u : 0u);
        const bool player = c.type == NS_PlayerAssets::playerBullet;
        EXPECT_EQ(world.EffectsOn(player ? &FX_Assets::playerBulletBurstFX : &FX_Assets::EnemyBulletBurstFX),
                  std::vector<Vector2>{c.at});
        EXPECT_EQ(world.PlayerBursts() + world.EnemyBursts(), 1);
        EXPECT_EQ(world.sounds.Count(&world.burstSound), player ? 1 : 0);
    }
}
