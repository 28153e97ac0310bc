/*
 * Launches the rocket by switching its holder on and follows it along a random path to the
 * explosion that switches the holder off again. That switch is the signal the tests watch: while
 * the holder is active the rocket flies, and once it is off the effects can be checked. They cover
 * the choice and reuse of paths, the flight itself, what the blast destroys, the brief slow motion
 * and the release of the item button. Random picks are seeded where a test depends on them, and
 * the shared enemy time scale is reset around each world.
 */
#include "player/Rocket.h"

#include "core/GameEvents.h"
#include "core/ObjectInstance.h"
#include "core/TimeController.h"
#include "platform/math/Random.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/spline/PathObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/Bullet.h"
#include "player/ItemFunctioning.h"
#include "player/ShootingTestWorld.h"
#include "traps/ExplosiveMeteor.h"
#include "traps/IDestroyable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::FX_Assets;
using NS_Core::NS_Singleton::TimeController;
using NS_PlayerAssets::Rocket;
using Platform::GameObject;
using Platform::Vector2;
using Platform::Vector3;
using TrapTests::TrapWorld;

namespace {

// Layers are bit positions in the rocket's mask: 7 and 10 give 128 + 1024 = 1152. The pickup layer
// 8 is left out of it, so that one target can prove the mask is respected.
constexpr int kTrapLayer = 7;
constexpr int kPickupLayer = 8;
constexpr int kEnemyBulletLayer = 10;
/// The paths end this far ahead of their object, as the game's do.
constexpr float kPathEndX = 8;

/// Every death it is dealt.
class DeathLog final : public Platform::Component, public NS_Traps::IDestroyable {
public:
    void TakeDamage(int /*damage*/) override {}
    void Die(bool deathByItem) override { deaths.push_back(deathByItem); }
    // Keeps the flag of each death in order, so one comparison checks both the number of deaths
    // and that an item caused them. Damage is ignored on purpose: a blast that merely hurt a
    // target would leave this empty.
    std::vector<bool> deaths;
};

/// The trap world's astronaut (at x 38) carries a switched-off rocket holder with the missile
/// and three paths resting under it; a time controller and a tutorial controller are around.
struct RocketWorld : TrapWorld {
    TimeController& time = Create("time").AddComponent<TimeController>();
    ShootingTests::TutorialLog& tutorial = Create("tutorial").AddComponent<ShootingTests::TutorialLog>();
    GameObject& holder = Create("rocket holder", &astronaut);
    GameObject& missile = Create("rocket", &holder);
    Rocket* rocket = nullptr;
    std::vector<GameObject*> paths;
    Platform::ObjectTemplate explosionSound{"rocket explosion", [](GameObject&) {}};
    TestSupport::EventCounter pauseButtonOff{NS_Events::GameEvents::OnDisablePauseButton};

    RocketWorld() {
        // The scale is static and outlives any one world, so it is set here and again in the
        // destructor to keep a slowed value from leaking into the next test.
        TimeController::enemyTimeScale = 1;
        // Walks over pointers to members, so each effect slot is filled and given its pool by the
        // same two lines. The slot must be filled first, because the pool is created for the
        // template stored in it.
        for (Platform::ObjectTemplate FX_Assets::*effect :
             {&FX_Assets::rocketExplosionFX, &FX_Assets::EnemyBulletBurstFX}) {
            fx->*effect = Platform::ObjectTemplate("effect", [](GameObject&) {});
            pools.CreatePool(fx->*effect, 3);
        }
        sounds.fxPool.rocketExplosion = &explosionSound;
        // Switched off before the rocket is added, so that building the world does not launch it.
        holder.SetActive(false);
        rocket = &missile.AddComponent<Rocket>();
        rocket->moveSpeed = 14;
        rocket->trapsAndBullets = (1 << kTrapLayer) | (1 << kEnemyBulletLayer);
        // The three shapes share their first and last points and differ in between, so the
        // distance at which the rocket explodes does not depend on the path picked.
        const std::vector<std::vector<Vector3>> shapes = {
            {{-9.2f, 0, 0}, {-5, 1.5f, 0}, {0, 2.5f, 0}, {5, 1, 0}, {kPathEndX, 0, 0}},
            {{-9.2f, 0, 0}, {-5, -1.5f, 0}, {0, -2.5f, 0}, {5, -1, 0}, {kPathEndX, 0, 0}},
            {{-9.2f, 0, 0}, {-4, 2, 0}, {1, -1.5f, 0}, {5, 1.5f, 0}, {kPathEndX, 0, 0}},
        };
        for (const auto& points : shapes) {
            GameObject& path = Create("rocket path", &holder);
            path.transform().SetLocalPosition({Rocket::kPathRestX, 0, 0});
            path.AddComponent<Platform::PathObject>().SetPoints(points);
            path.SetActive(false);
            // Filled in step with paths, so an index from ActivePath is good for both lists.
            rocket->pathCreator.push_back(path.GetComponent<Platform::PathObject>());
            paths.push_back(&path);
        }
    }
    ~RocketWorld() { TimeController::enemyTimeScale = 1; }

    void Launch() { holder.SetActive(true); }
    /// The index of the one switched-on path; -1 when none or several are on.
    int ActivePath() const {
        int found = -1;
        for (std::size_t i = 0; i < paths.size(); ++i) {
            if (paths[i]->activeSelf()) {
                // A second active path gives -1 as well, so a caller that asks for 0 or more also
                // proves that exactly one is on.
                if (found >= 0) {
                    return -1;
                }
                found = static_cast<int>(i);
            }
        }
        return found;
    }
    /// Frames until the holder switches off (at most `limit`); the frames it took.
    int FlyToTheExplosion(int limit = 300, float playerSpeed = 0) {
        int frames = 0;
        while (holder.activeSelf() && frames < limit) {
            // The player moves before the frame runs, so the rocket's step in that frame already
            // sees the new position. The speed is in units per second and is scaled down to one
            // frame.
            astronaut.transform().Translate({playerSpeed * static_cast<float>(kFrame), 0, 0});
            Frames(1);
            ++frames;
        }
        return frames;
    }
    float RocketX() const { return missile.transform().position().x; }
    float BaseX() const { return astronaut.transform().position().x; }

    /// A box on `layer` at `at` that records its deaths.
    DeathLog& Target(Vector2 at, int layer) {
        GameObject& target = Create("target");
        target.SetLayer(layer);
        target.transform().SetPosition({at.x, at.y, 0});
        target.AddComponent<Platform::BoxCollider2D>().SetSize({1, 1});
        return target.AddComponent<DeathLog>();
    }
};

// A resting path is off, is a child of the holder and sits at its rest offset. All three matter,
// since a launch detaches the path and leaves it behind in the world.
void ExpectResting(const RocketWorld& world, std::size_t index) {
    SCOPED_TRACE("path " + std::to_string(index));
    const GameObject& path = *world.paths[index];
    EXPECT_FALSE(path.activeSelf());
    EXPECT_EQ(path.transform().parent(), &world.holder.transform());
    EXPECT_EQ(path.transform().localPosition(), (Vector3{Rocket::kPathRestX, 0, 0}));
}

} // namespace

TEST(Rocket, EachLaunchFliesOneRandomPathLeftFixedInTheWorld) {
    RocketWorld world;
    Platform::Random::InitState(11);
    std::set<int> picked;
    int previous = -1;
    for (int launch = 0; launch < 12; ++launch) {
        SCOPED_TRACE("launch " + std::to_string(launch));
        world.Launch();
        const int current = world.ActivePath();
        ASSERT_GE(current, 0) << "exactly one path is on";
        picked.insert(current);
        const GameObject& path = *world.paths[static_cast<std::size_t>(current)];
        EXPECT_EQ(path.transform().parent(), nullptr);
        // The path has no parent after the launch, so its place is compared with the world
        // position worked out from the holder at that moment.
        const Vector3 launchedAt = world.holder.transform().position() + Vector3{Rocket::kPathRestX, 0, 0};
        EXPECT_EQ(path.transform().position(), launchedAt);
        for (std::size_t i = 0; i < world.paths.size(); ++i) {
            if (static_cast<int>(i) != current) {
                ExpectResting(world, i);
            }
        }
        // The player moves 1.5 units in each round, so the previous path can match the new launch
        // position only if it was brought back under the holder. When the same path is picked
        // twice in a row, the check above already covers it.
        if (previous >= 0 && previous != current) {
            EXPECT_EQ(world.paths[static_cast<std::size_t>(previous)]->transform().position(), launchedAt)
                << "the last path came back under the holder";
        }

        // The player flies on; the path stays where it was launched.
        world.astronaut.transform().Translate({1.5f, 0, 0});
        world.Frames(3);
        EXPECT_EQ(path.transform().position(), launchedAt);
        // Ends the flight by hand long before the explosion, which leaves the active path detached
        // for the next launch to collect.
        world.holder.SetActive(false);
        previous = current;
    }
    EXPECT_EQ(picked.size(), world.paths.size()) << "every path gets its turn";
}

TEST(Rocket, PicksFollowTheSeed) {
    std::vector<int> runs[2];
    for (std::vector<int>& picks : runs) {
        RocketWorld world;
        // Seeded after the world is built, so random numbers drawn during the setup could not
        // shift the picks.
        Platform::Random::InitState(2024);
        for (int launch = 0; launch < 8; ++launch) {
            world.Launch();
            picks.push_back(world.ActivePath());
            world.Frames(1);
            world.holder.SetActive(false);
        }
    }
    EXPECT_EQ(runs[0], runs[1]);
}

TEST(Rocket, FliesItsPathAndExplodesOnceItsEndIsThatFarAheadOfThePlayer) {
    struct Case {
        const char* name;
        float playerSpeed;
    };
    const Case cases[] = {
        {"player standing", 0},
        {"player flying at the camera's pace", 4.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RocketWorld world;
        Platform::Random::InitState(3);
        world.Launch();
        const int pathIndex = world.ActivePath();
        ASSERT_GE(pathIndex, 0);
        const Platform::PathObject& path = *world.rocket->pathCreator[static_cast<std::size_t>(pathIndex)];

        int frames = 0;
        // Checks each frame against the one before it, because the end of the flight is decided
        // from where the rocket stood when the frame began. The limit of 300 frames turns a rocket
        // that never explodes into a failed check.
        while (world.holder.activeSelf() && frames < 300) {
            const float travelled = world.rocket->dstTravelled;
            // The missile rides under the player until its routine places it on the path again.
            world.astronaut.transform().Translate(
                {c.playerSpeed * static_cast<float>(TrapWorld::kFrame), 0, 0});
            // Read after the player's move and before the frame, this is the position that the
            // distance test is held to. With a standing player at x 38, the explosion is due once
            // it reaches 46.
            const float before = world.RocketX();
            world.Frames(1);
            ++frames;
            SCOPED_TRACE("frame " + std::to_string(frames));
            if (!world.holder.activeSelf()) {
                EXPECT_GE(before, world.BaseX() + kPathEndX) << "exploded early";
                break;
            }
            EXPECT_LT(before, world.BaseX() + kPathEndX) << "exploded late";
            // At speed 14 the rocket covers 14 / 60, about 0.233 units of path in a frame,
            // whatever the player does.
            EXPECT_NEAR(world.rocket->dstTravelled - travelled, 14 * static_cast<float>(TrapWorld::kFrame),
                        1e-4f);
            const Vector3 expected = path.WorldPointAtDistance(world.rocket->dstTravelled);
            EXPECT_NEAR(world.RocketX(), expected.x, 1e-3f);
            EXPECT_NEAR(world.missile.transform().position().y, expected.y, 1e-3f);
        }
        ASSERT_FALSE(world.holder.activeSelf()) << "never exploded";
        EXPECT_GT(frames, 10) << "flew first";
        EXPECT_EQ(world.sounds.Count(&world.explosionSound), 1);
        const auto blasts = world.EffectsOn(&FX_Assets::rocketExplosionFX);
        ASSERT_EQ(blasts.size(), 1u);
        // The rocket stays where it exploded, so its position can still be compared with that of
        // the blast.
        EXPECT_NEAR(blasts[0].x, world.RocketX(), 1e-3f);
    }
}

TEST(Rocket, ExplosionDestroysWhatIsAroundTheCamera) {
    // The camera is at x 40 with a view 16 wide and 2 x 5 high: the blast reaches x 21 to 59 and
    // y -8 to 8, on the traps' and enemy bullets' layers.
    struct Case {
        const char* name;
        Vector2 at;
        int layer;
        bool destroyed;
    };
    // The limits hold for the centres of these boxes, which are one unit wide. The box at x 59.2
    // has its left edge at 58.7 and must survive all the same, so a change in how colliders are
    // gathered would show here.
    const Case cases[] = {
        {"trap in view", {50, 2}, kTrapLayer, true},
        {"enemy bullet layer", {36, -1}, kEnemyBulletLayer, true},
        {"just inside the right reach", {58.9f, 0}, kTrapLayer, true},
        {"just past the right reach", {59.2f, 0}, kTrapLayer, false},
        {"just inside the left reach", {21.1f, 0}, kTrapLayer, true},
        {"just past the left reach", {20.8f, 0}, kTrapLayer, false},
        {"just inside the top reach", {40, 7.9f}, kTrapLayer, true},
        {"just past the top reach", {40, 8.2f}, kTrapLayer, false},
        {"just past the bottom reach", {40, -8.2f}, kTrapLayer, false},
        {"pickup layer", {44, 0}, kPickupLayer, false},
    };
    RocketWorld world;
    std::vector<DeathLog*> targets;
    for (const Case& c : cases) {
        targets.push_back(&world.Target(c.at, c.layer));
    }
    // A real meteor, which counts as destroyed, and an enemy bullet, which does not.
    const Platform::ObjectTemplate& meteorMade =
        world.Pool(Platform::ObjectTemplate("explosive meteor", [](GameObject& root) {
            root.SetLayer(kTrapLayer);
            auto& meteor = root.AddComponent<NS_Traps::ExplosiveMeteor>();
            // More than one point of health, so the meteor is gone after a single blast only if it
            // is killed outright.
            meteor.health = 3;
            meteor.spriteRenderer = &root.AddComponent<Platform::SpriteRenderer>();
            root.AddComponent<Platform::BoxCollider2D>().SetSize({1, 1});
        }));
    GameObject& meteor = *world.pools.ReuseObject(meteorMade, {46, -3, 0})->gob;
    const Platform::ObjectTemplate& bulletMade =
        world.Pool(Platform::ObjectTemplate("enemy bullet", [](GameObject& root) {
            root.SetLayer(kEnemyBulletLayer);
            auto& circle = root.AddComponent<Platform::CircleCollider2D>();
            circle.SetRadius(0.1f);
            circle.SetIsTrigger(true);
            auto& bullet = root.AddComponent<NS_PlayerAssets::Bullet>();
            bullet.bulletType = NS_PlayerAssets::enemyBullet;
            // Kept still, so that the burst can be expected at exactly the point where the bullet
            // was placed.
            bullet.moveSpeed = 0;
        }));
    GameObject& enemyBullet = *world.pools.ReuseObject(bulletMade, {45, 3, 0})->gob;
    // Both pooled objects must still be active after two frames; otherwise their being off later
    // would say nothing about the blast.
    world.Frames(2);
    ASSERT_TRUE(meteor.activeSelf());
    ASSERT_TRUE(enemyBullet.activeSelf());

    world.Launch();
    world.FlyToTheExplosion();
    ASSERT_FALSE(world.holder.activeSelf());

    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Expects exactly one death with the item flag set, or none. A target hit twice would hold
        // two entries and fail.
        EXPECT_EQ(targets[i]->deaths, cases[i].destroyed ? std::vector<bool>{true} : std::vector<bool>{});
    }
    EXPECT_FALSE(meteor.activeSelf());
    EXPECT_FALSE(enemyBullet.activeSelf());
    EXPECT_EQ(world.EffectsOn(&FX_Assets::EnemyBulletBurstFX), (std::vector<Vector2>{{45, 3}}));
    EXPECT_EQ(world.game.objectsDestroyed, 1) << "only the meteor is a trap";
}

TEST(Rocket, ExplosionSlowsTheGameBrieflyUnlessTheRunIsOverOrATutorialShows) {
    struct Case {
        const char* name;
        bool isGameOver;
        bool tutorialOn;
        bool slows;
    };
    const Case cases[] = {
        {"during the run", false, false, true},
        {"knocked out", true, false, false},
        {"tutorial on screen", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RocketWorld world;
        // Both conditions are set before the launch, so they already hold when the rocket
        // explodes.
        world.game.isGameOver = c.isGameOver;
        world.tutorial.isTutorialCurrentlyOn = c.tutorialOn;
        world.Launch();
        world.FlyToTheExplosion();
        ASSERT_FALSE(world.holder.activeSelf());

        // The pause button is switched off in the same cases as the slow motion, so its event
        // count shows whether that began.
        EXPECT_EQ(world.pauseButtonOff.calls, c.slows ? 1 : 0);
        if (!c.slows) {
            EXPECT_EQ(Platform::Time::timeScale(), 1);
            continue;
        }
        EXPECT_NEAR(Platform::Time::timeScale(), 0.2f, 0.02f);
        // One second of game time, which passes slowly at first.
        float previous = Platform::Time::timeScale();
        const float begin = Platform::Time::time();
        // Measured in game time, which itself runs slowly here, so these 0.8 s take more than the
        // 48 frames they would need at full speed. The scale must not fall on the way and must
        // still be below 1 at the end.
        while (Platform::Time::time() - begin < 0.8f) {
            world.Frames(1);
            EXPECT_GE(Platform::Time::timeScale(), previous) << "speeds up steadily";
            previous = Platform::Time::timeScale();
        }
        EXPECT_LT(Platform::Time::timeScale(), 1);
        // Sixty more frames are enough for the remaining 0.2 s, after which the scale has to be
        // exactly 1.
        world.Frames(60);
        EXPECT_EQ(Platform::Time::timeScale(), 1);
        EXPECT_EQ(TimeController::enemyTimeScale, 1) << "only the whole game was slowed";
    }
}

TEST(Rocket, ExplosionReleasesTheRocketEntry) {
    struct Case {
        const char* name;
        int charges;
    };
    const Case cases[] = {
        {"a charge left", 2},
        {"the last charge", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RocketWorld world;
        auto& items = world.astronaut.AddComponent<NS_Player::ItemFunctioning>();
        // The link runs both ways: the button switches the holder on through this field, and the
        // rocket reports its explosion back through itemFunctioning.
        items.activeItemAssets.rocket = &world.holder;
        world.rocket->itemFunctioning = &items;
        NS_Core::StackItemButtonElements& entry = items.rocketButton;
        entry.itemType = NS_Items::Rocket;
        entry.button = &world.Create("rocket button").AddComponent<Platform::Button>();
        entry.fillImage = &world.Create("rocket fill").AddComponent<Platform::Image>();
        world.Frames(1); // Start empties every entry
        // Builds up each charge in the same three steps: raise the counter, add the time for one
        // use, then refresh the button. This has to follow the frame above, which would wipe the
        // charges out.
        for (int i = 0; i < c.charges; ++i) {
            entry.counter += 1;
            entry.UpdateStackedTimeForOneUse();
            entry.UpdateButton();
        }

        items.ActivateRocketStackButton();
        ASSERT_TRUE(world.holder.activeSelf());
        ASSERT_TRUE(entry.isActive);
        // A partly drained image, so that a full one afterwards proves the explosion reset it.
        entry.fillImage->fillAmount = 0.4f;
        world.FlyToTheExplosion();
        ASSERT_FALSE(world.holder.activeSelf());

        EXPECT_FALSE(entry.isActive);
        // One flight costs one charge: 2 leaves 1 and the button can be pressed, 1 leaves 0 and it
        // cannot.
        EXPECT_EQ(entry.counter, c.charges - 1);
        EXPECT_EQ(entry.fillImage->fillAmount, 1);
        EXPECT_EQ(entry.button->interactable(), c.charges > 1);
        if (c.charges > 1) {
            items.ActivateRocketStackButton();
            EXPECT_TRUE(world.holder.activeSelf()) << "the next charge launches again";
            // The counter is 0 while the second rocket is still flying, so the charge is taken at
            // activation and not at the explosion.
            EXPECT_EQ(entry.counter, 0);
        }
    }
}
