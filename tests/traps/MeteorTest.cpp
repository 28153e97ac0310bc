/*
 * Drives four kinds of meteor trap through a simulated world and checks how they reset, fly, die
 * and leave. A template's callback builds a small object tree with a trap component, a test pools
 * and releases a copy of it in a TrapWorld, steps whole frames, then reads positions, scales and
 * active flags back. Child order is part of the contract: the helpers reach components and launch
 * points by child index, so a template's creation order must match them. Random values are checked
 * by range and by the set seen over many releases, with the generator seeded first. Expected
 * distances all rest on a frame of one sixtieth of a second.
 */
#include "core/ObjectInstance.h"
#include "core/TrapAssets.h"
#include "platform/math/Random.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/spline/PathObject.h"
#include "platform/time/Time.h"
#include "spawning/Spawner.h"
#include "traps/ExplosiveMeteor.h"
#include "traps/MeteorFragment.h"
#include "traps/MeteorShower.h"
#include "traps/SpiralMeteorTrap.h"
#include "traps/TrapTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Traps::ExplosiveMeteor;
using NS_Traps::MeteorFragment;
using NS_Traps::MeteorShower;
using NS_Traps::SpiralMeteorTrap;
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

// Multiplying by a frame count gives seconds, so 30 frames stand for half a second in the distance
// checks.
constexpr float kFrame = 1.0f / 60.0f;

// Divided by the length of b, this is how far a lies off the line along b. It is also zero when a
// points directly away from b, so the tests pair it with a dot product.
float Cross(Vector2 a, Vector2 b) {
    return a.x * b.y - a.y * b.x;
}

// Meteor shower ----------------------------------------------------------------------------------

constexpr Vector3 kShowerOffsets[] = {{0, 0, 0}, {1.6f, 1.3f, 0}, {3.3f, 0.4f, 0}};
// Lets a hit of 1 leave a meteor alive with 1, while a hit of 5 brings it down.
constexpr float kShowerHealth = 2;
constexpr int kShowerMinSpeed = 6;
// The upper bound is exclusive, so the possible speeds are 6, 7 and 8.
constexpr int kShowerMaxSpeed = 9;
constexpr float kShowerMinScale = 0.8f;
constexpr float kShowerMaxScale = 1.2f;
/// Where the last meteor takes the shower away: a screen width and 10 behind the camera.
constexpr float kShowerGoneAt = TrapWorld::kCameraX - TrapWorld::kScreenWidth - 10;

/// Three meteors, each with its own name and a spinning head, under the shower's copy.
ObjectTemplate ShowerTemplate() {
    return ObjectTemplate("meteorShower", [](GameObject& root) {
        for (int k = 0; k < 3; ++k) {
            GameObject& rock =
                root.scene().CreateObject("meteorShower meteor " + std::to_string(k + 1), &root.transform());
            // Child k sits at offset k, which lets the tests compare a meteor with kShowerOffsets
            // by its index.
            rock.transform().SetLocalPosition(kShowerOffsets[k]);
            root.scene().CreateObject("head", &rock.transform());
            auto& meteor = rock.AddComponent<MeteorShower>();
            meteor.rb2D = &KinematicBody(rock);
            meteor.health = kShowerHealth;
            meteor.backPushSpeed = 6;
            meteor.minMeteorSpeed = kShowerMinSpeed;
            meteor.maxMeteorSpeed = kShowerMaxSpeed;
            meteor.minScale = kShowerMinScale;
            meteor.maxScale = kShowerMaxScale;
        }
    });
}

// Plain pointers into a released copy; nothing here owns them, so they are used only while the
// TrapWorld they came from is in scope. The vector follows child order, which makes its back the
// last meteor, the one that decides when the shower leaves.
struct Shower {
    GameObject* copy = nullptr;
    std::vector<MeteorShower*> meteors;
};

Shower ReleaseShower(TrapWorld& world, const ObjectTemplate& made, Vector2 at) {
    Shower shower;
    shower.copy = &Release(world, made, at);
    for (int k = 0; k < shower.copy->transform().childCount(); ++k) {
        // The component is looked up on the direct child itself, so the template must keep the
        // meteors, and nothing else, directly under the root.
        shower.meteors.push_back(Child(*shower.copy, k).GetComponent<MeteorShower>());
    }
    return shower;
}

// Explosive meteor and its fragments ------------------------------------------------------------

constexpr int kLaunchPoints = 5;
constexpr int kFragmentMinSpeed = 4;
// Exclusive like the shower's maximum: fragments fly at 4, 5 or 6.
constexpr int kFragmentMaxSpeed = 7;

/// Launch points around the rock on child 0, each facing outwards; the spinning rock on child 2.
ObjectTemplate ExplosiveTemplate(float speed) {
    return ObjectTemplate("explosiveMeteor", [speed](GameObject& root) {
        Platform::Scene& scene = root.scene();
        GameObject& launch = scene.CreateObject("launch points", &root.transform());
        for (int k = 0; k < kLaunchPoints; ++k) {
            // The points are 72 degrees apart starting at the top: 90, 162, 234, 306 and 378, the
            // last being the same direction as 18. Using one angle for both the place on the
            // circle and the rotation is what makes each point face outwards.
            const float angle = 90 + 72.0f * static_cast<float>(k);
            const float radians = angle * 3.14159265f / 180;
            GameObject& point = scene.CreateObject("launch", &launch.transform());
            point.transform().SetLocalPosition({0.45f * std::cos(radians), 0.45f * std::sin(radians), 0});
            point.transform().SetLocalRotation(angle);
        }
        // Takes child 1, so that the rock created next lands on child 2.
        scene.CreateObject("glow", &root.transform());
        scene.CreateObject("rock", &root.transform());
        auto& meteor = root.AddComponent<ExplosiveMeteor>();
        meteor.rb2D = &KinematicBody(root);
        meteor.health = 3;
        meteor.moveSpeed = speed;
        meteor.backPushSpeed = 6;
        meteor.canons = &launch;
    });
}

ObjectTemplate FragmentTemplate(std::string name) {
    return ObjectTemplate(std::move(name), [](GameObject& root) {
        root.scene().CreateObject("spin", &root.transform());
        auto& fragment = root.AddComponent<MeteorFragment>();
        fragment.rb2D = &KinematicBody(root);
        fragment.health = 1;
        fragment.backPushSpeed = 6;
        fragment.speedMin = kFragmentMinSpeed;
        fragment.speedMax = kFragmentMaxSpeed;
    });
}

/// The trap assets of a run with its three kinds of fragment pooled.
NS_Core::TrapAssets& PoolFragments(TrapWorld& world, int copies = 10) {
    // The result is a reference to a component held by the world, so it must not outlive that
    // world.
    auto& assets = world.Create("trap assets").AddComponent<NS_Core::TrapAssets>();
    for (int k = 1; k <= 3; ++k) {
        assets.meteorFragments.push_back(FragmentTemplate("meteorFragment" + std::to_string(k)));
    }
    // Pooling waits until the vector is complete, because a further push_back could reallocate it
    // and invalidate references to its templates. With the default 10 copies of each kind, a burst
    // of 5 fits even if every fragment is of the same kind.
    for (const ObjectTemplate& fragment : assets.meteorFragments) {
        world.pools.CreatePool(fragment, copies);
    }
    return assets;
}

// Gathers the active copies kind by kind, so their order says nothing about which launch point a
// fragment came from. Callers have to match them by position and rotation.
std::vector<GameObject*> FragmentsOn(const TrapWorld& world, const NS_Core::TrapAssets& assets) {
    std::vector<GameObject*> on;
    for (const ObjectTemplate& fragment : assets.meteorFragments) {
        for (GameObject* copy : world.CopiesOn(fragment)) {
            on.push_back(copy);
        }
    }
    return on;
}

// Spiral meteor ----------------------------------------------------------------------------------

/// The first path climbs before it falls, the second is its mirror.
const std::vector<Vector3> kPathUp{{0, 0, 0}, {-3, 2, 0}, {-6, 0, 0}, {-9, -2, 0}, {-40, 0, 0}};
// Points are relative to the released copy: placed at {50, 1}, this path dips to a height of -1
// and the other one climbs to 3. Both start at the origin, so the choice of path does not shift
// the starting place.
const std::vector<Vector3> kPathDown{{0, 0, 0}, {-3, -2, 0}, {-6, 0, 0}, {-9, 2, 0}, {-40, 0, 0}};
constexpr float kDownScale = 0.5f;
constexpr float kUpScale = 1;

/// The meteor on child 0 (trail, glow and spin as its children), its two paths on children 1 and 2.
ObjectTemplate SpiralTemplate(float speed, float scalingParts = 4) {
    return ObjectTemplate("spiralMeteor", [speed, scalingParts](GameObject& root) {
        Platform::Scene& scene = root.scene();
        // Created first so that it is child 0, where SpiralOf and the tests look for it.
        GameObject& body = scene.CreateObject("spiralMeteor body", &root.transform());
        for (const char* part : {"trail", "glow", "spin"}) {
            scene.CreateObject(part, &body.transform());
        }
        auto& meteor = body.AddComponent<SpiralMeteorTrap>();
        meteor.rb2D = &KinematicBody(body);
        meteor.health = 3;
        meteor.moveSpeed = speed;
        meteor.backPushSpeed = 6;
        meteor.downScale = kDownScale;
        meteor.upScale = kUpScale;
        meteor.scalingParts = scalingParts;
        Platform::PathObject* paths[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
            // The paths hang from the root, not from the body. As children of the body they would
            // move along with the meteor that is following them.
            GameObject& holder = scene.CreateObject("spiralMeteor path", &root.transform());
            paths[k] = &holder.AddComponent<Platform::PathObject>();
            paths[k]->SetPoints(k == 0 ? kPathUp : kPathDown);
        }
        meteor.pathCreator = paths[0];
        meteor.pathCreator2 = paths[1];
    });
}

SpiralMeteorTrap& SpiralOf(const GameObject& copy) {
    return *Child(copy, 0).GetComponent<SpiralMeteorTrap>();
}

} // namespace

TEST(MeteorShower, EachMeteorResetsWhenTheShowerComesOn) {
    TrapWorld world;
    // A fixed seed makes the rolls repeatable, so the checks on the sets after the loop give the
    // same result on each run.
    Platform::Random::InitState(11);
    const ObjectTemplate& made = world.Pool(ShowerTemplate());
    std::set<float> speeds;
    std::set<float> scales;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // The release point changes from round to round, x from 48 to 52 and y from 0 to 2, so a
        // target left over from the round before would show up as a mismatch.
        const Vector2 at{48.0f + static_cast<float>(round % 5), static_cast<float>(round % 3)};
        Shower shower;
        {
            // Frozen, so that the first move step taken on coming on leaves each meteor where it reset.
            EnemyTimeScale frozen(0);
            // The freeze covers the release only; the scope closes before the 20 frames below, in
            // which the meteors do have to move.
            shower = ReleaseShower(world, made, at);
        }
        ASSERT_EQ(shower.meteors.size(), 3u);
        for (std::size_t k = 0; k < shower.meteors.size(); ++k) {
            SCOPED_TRACE("meteor " + std::to_string(k));
            const MeteorShower& meteor = *shower.meteors[k];
            ASSERT_TRUE(meteor.gameObject().activeInHierarchy());
            EXPECT_EQ(meteor.health, kShowerHealth);
            const Vector3 local = meteor.transform().localPosition();
            EXPECT_NEAR(local.x, kShowerOffsets[k].x, 1e-4f);
            EXPECT_NEAR(local.y, kShowerOffsets[k].y, 1e-4f);
            const float speed = meteor.moveSpeed;
            EXPECT_EQ(speed, std::floor(speed)) << "a whole number";
            EXPECT_GE(speed, kShowerMinSpeed);
            // Strictly below the maximum for the whole-number speed, whereas the scale further
            // down may equal its maximum.
            EXPECT_LT(speed, kShowerMaxSpeed);
            speeds.insert(speed);
            const Vector3 scale = meteor.transform().localScale();
            EXPECT_GE(scale.x, kShowerMinScale);
            EXPECT_LE(scale.x, kShowerMaxScale);
            EXPECT_EQ(scale.x, scale.y);
            scales.insert(scale.x);
            // The target's x follows the meteor's own place in the shower, while its height is the
            // same for every release height used here.
            EXPECT_NEAR(meteor.targetPos.x, at.x + kShowerOffsets[k].x - 1.65f * TrapWorld::kScreenWidth,
                        1e-3f);
            EXPECT_NEAR(meteor.targetPos.y, -11 - TrapWorld::kScreenHeight, 1e-4f);
        }
        // What a run leaves behind: one meteor hit, one shot down, all of them moved on.
        world.Frames(20);
        // With a health of 2 the first meteor is left with 1 and the second is destroyed. The next
        // round's checks on health and on being active therefore test a real reset and not just
        // untouched starting values.
        shower.meteors[0]->TakeDamage(1);
        shower.meteors[1]->TakeDamage(5);
        world.Frames(1);
        shower.copy->SetActive(false); // as when its last meteor takes it away
    }
    // Equality with the whole set proves two things over 120 rolls: each allowed speed turns up,
    // and 9 does not.
    EXPECT_EQ(speeds, (std::set<float>{6, 7, 8}));
    EXPECT_GT(scales.size(), 10u);
}

TEST(MeteorShower, MeteorsFlyStraightAtTheirTargetsAtTheTrapSpeed) {
    for (const float factor : {1.0f, 0.16f}) {
        SCOPED_TRACE("trap speed factor " + std::to_string(factor));
        TrapWorld world;
        EnemyTimeScale scale(factor);
        const Shower shower = ReleaseShower(world, world.Pool(ShowerTemplate()), {50, 3});
        ASSERT_EQ(shower.meteors.size(), 3u);
        // The starting points are taken after one frame, so whatever happens on release does not
        // count towards the measured flight.
        world.Frames(1);
        std::vector<Vector2> from;
        for (const MeteorShower* meteor : shower.meteors) {
            from.push_back(PositionOf(meteor->gameObject()));
        }
        world.Frames(30);
        for (std::size_t k = 0; k < shower.meteors.size(); ++k) {
            SCOPED_TRACE("meteor " + std::to_string(k));
            const MeteorShower& meteor = *shower.meteors[k];
            const Vector2 flown = PositionOf(meteor.gameObject()) - from[k];
            const Vector2 ahead = meteor.targetPos - from[k];
            // At speed 6 the 30 frames cover 3 units with factor 1 and 0.48 with factor 0.16.
            EXPECT_NEAR(flown.Magnitude(), meteor.moveSpeed * factor * 30 * kFrame, 1e-3f);
            EXPECT_NEAR(Cross(flown, ahead) / ahead.Magnitude(), 0, 1e-4f) << "on the line to the target";
            // Rules out a flight directly away from the target, which the line check above would
            // accept.
            EXPECT_GT(Vector2::Dot(flown, ahead), 0);
        }
    }
}

TEST(MeteorShower, ShootingOneMeteorLeavesTheOthersFlying) {
    // Only the first two are shot here. The last meteor has its own part in taking the shower away
    // and is covered by the next test.
    for (const std::size_t shot : {std::size_t{0}, std::size_t{1}}) {
        SCOPED_TRACE("meteor " + std::to_string(shot) + " shot");
        TrapWorld world;
        const Shower shower = ReleaseShower(world, world.Pool(ShowerTemplate()), {50, 3});
        ASSERT_EQ(shower.meteors.size(), 3u);
        world.Frames(1);
        shower.meteors[shot]->TakeDamage(5);
        std::vector<Vector2> from;
        for (const MeteorShower* meteor : shower.meteors) {
            from.push_back(PositionOf(meteor->gameObject()));
        }
        world.Frames(30);
        EXPECT_TRUE(shower.copy->activeSelf());
        for (std::size_t k = 0; k < shower.meteors.size(); ++k) {
            SCOPED_TRACE("meteor " + std::to_string(k));
            const MeteorShower& meteor = *shower.meteors[k];
            EXPECT_EQ(meteor.gameObject().activeSelf(), k != shot);
            if (k != shot) {
                EXPECT_NEAR(Vector2::Distance(PositionOf(meteor.gameObject()), from[k]),
                            meteor.moveSpeed * 0.5f, 1e-3f);
            }
        }
    }
}

TEST(MeteorShower, WithItsLastMeteorShotTheSurvivorsTakeTheShowerAway) {
    TrapWorld world;
    const Shower shower = ReleaseShower(world, world.Pool(ShowerTemplate()), {50, 3});
    ASSERT_EQ(shower.meteors.size(), 3u);
    // Removes the meteor that would otherwise take the shower away, so the copy can only leave if
    // the remaining two see to it.
    shower.meteors.back()->TakeDamage(5);
    for (MeteorShower* meteor : shower.meteors) {
        // Without speed the meteors stay where they are put, one unit past the line, and the
        // outcome depends on position alone.
        meteor->moveSpeed = 0;
        meteor->transform().SetPosition({kShowerGoneAt - 1, 1, 0});
    }
    world.Frames(15);
    EXPECT_FALSE(shower.copy->activeSelf()) << "gone, so it comes back whole next time";
}

TEST(MeteorShower, OnlyTheLastMeteorFarBehindTakesTheShowerAway) {
    struct Case {
        const char* name;
        float othersX;
        float lastX;
        bool goes;
    };
    // The line itself counts as gone, and a tenth of a unit short of it does not. The final case
    // shows that the other meteors' positions do not matter while the last one is still ahead.
    const Case cases[] = {
        {"last on the line", 30, kShowerGoneAt, true},
        {"last far behind", 30, kShowerGoneAt - 20, true},
        {"last just short of the line", 30, kShowerGoneAt + 0.1f, false},
        {"the others far behind, the last ahead", kShowerGoneAt - 20, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrapWorld world;
        const Shower shower = ReleaseShower(world, world.Pool(ShowerTemplate()), {50, 3});
        ASSERT_EQ(shower.meteors.size(), 3u);
        for (std::size_t k = 0; k < shower.meteors.size(); ++k) {
            MeteorShower& meteor = *shower.meteors[k];
            meteor.moveSpeed = 0; // held where the case puts it
            // Picks out the last meteor by index; the other two share one position.
            const float x = k + 1 == shower.meteors.size() ? c.lastX : c.othersX;
            meteor.transform().SetPosition({x, 1, 0});
        }
        world.Frames(15); // beyond one bounds test
        EXPECT_EQ(shower.copy->activeSelf(), !c.goes);
    }
}

TEST(ExplosiveMeteor, FallsAlmostStraightDownAtTheTrapSpeed) {
    for (const float factor : {1.0f, 0.16f}) {
        SCOPED_TRACE("trap speed factor " + std::to_string(factor));
        TrapWorld world;
        EnemyTimeScale scale(factor);
        GameObject& copy = Release(world, world.Pool(ExplosiveTemplate(6)), {50, 3});
        const ExplosiveMeteor& meteor = *copy.GetComponent<ExplosiveMeteor>();
        // One unit to the left of the release point, which over a drop of more than a screen
        // height gives the slight slant.
        EXPECT_NEAR(meteor.targetPos.x, 49, 1e-4f);
        EXPECT_NEAR(meteor.targetPos.y, -3 - TrapWorld::kScreenHeight, 1e-4f);
        world.Frames(1);
        const Vector2 from = PositionOf(copy);
        world.Frames(30);
        const Vector2 flown = PositionOf(copy) - from;
        const Vector2 ahead = meteor.targetPos - from;
        EXPECT_NEAR(flown.Magnitude(), 6 * factor * 30 * kFrame, 1e-3f);
        EXPECT_NEAR(Cross(flown, ahead) / ahead.Magnitude(), 0, 1e-4f);
        EXPECT_GT(Vector2::Dot(flown, ahead), 0);
    }
}

TEST(ExplosiveMeteor, HidesOnceItReachesItsTargetHeight) {
    TrapWorld world;
    GameObject& copy = Release(world, world.Pool(ExplosiveTemplate(8)), {50, 3});
    const float targetY = copy.GetComponent<ExplosiveMeteor>()->targetPos.y;
    int reachedAt = -1;
    int frame = 0;
    // The height is read before each step, so reachedAt holds the first frame at which a still
    // visible meteor is at or below its target. The cap of 400 frames, about 6.7 seconds, ends the
    // loop if it does not hide.
    for (; frame < 400 && copy.activeSelf(); ++frame) {
        if (reachedAt < 0 && copy.transform().position().y <= targetY) {
            reachedAt = frame;
        }
        world.Frames(1);
    }
    ASSERT_GE(reachedAt, 0) << "it hid before it got there";
    EXPECT_FALSE(copy.activeSelf());
    EXPECT_LE(frame - reachedAt, 13) << "within one bounds test of arriving";
}

TEST(ExplosiveMeteor, ShotDownItBurstsIntoOneFragmentPerLaunchPoint) {
    enum class End { ShotDown, PowerUp, HitThatLeavesHealth };
    struct Case {
        const char* name;
        End end;
        bool assets;
        int fragments;
    };
    // Fragments need both a death by damage and trap assets to draw them from; each of the other
    // cases takes away one condition and expects none.
    const Case cases[] = {
        {"shot down", End::ShotDown, true, kLaunchPoints},
        {"destroyed by a power-up", End::PowerUp, true, 0},
        {"hit that leaves health", End::HitThatLeavesHealth, true, 0},
        {"shot down without trap assets", End::ShotDown, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrapWorld world;
        NS_Core::TrapAssets* assets = c.assets ? &PoolFragments(world) : nullptr;
        GameObject& copy = Release(world, world.Pool(ExplosiveTemplate(2)), {48, 2});
        ExplosiveMeteor& meteor = *copy.GetComponent<ExplosiveMeteor>();
        world.Frames(40);
        // The turn matters: fragments placed from the template's original launch angles would then
        // miss the points recorded below.
        ASSERT_GT(AngleGap(copy.transform().rotation(), 0), 10)
            << "the meteor spins, and its launch points with it";

        struct Point {
            Vector2 at;
            float rotation;
        };
        // World positions and rotations are copied as values before the hit, since they describe
        // where the burst has to start and the hit may switch the meteor off.
        std::vector<Point> points;
        const Platform::Transform& launch = Child(copy, 0).transform();
        for (int k = 0; k < launch.childCount(); ++k) {
            points.push_back({PositionOf(launch.GetChild(k)->gameObject()), launch.GetChild(k)->rotation()});
        }
        ASSERT_EQ(points.size(), static_cast<std::size_t>(kLaunchPoints));

        switch (c.end) {
        case End::ShotDown:
            // Exactly the template's health of 3, so reaching zero is enough to burst; the hit of
            // 1 below leaves 2.
            meteor.TakeDamage(3);
            break;
        case End::PowerUp:
            meteor.Die(true);
            break;
        case End::HitThatLeavesHealth:
            meteor.TakeDamage(1);
            break;
        }
        EXPECT_EQ(copy.activeSelf(), c.end == End::HitThatLeavesHealth);
        // Without trap assets there are no fragment pools to search, and the case ends with the
        // meteor having hidden.
        if (assets == nullptr) {
            continue;
        }
        std::vector<GameObject*> fragments = FragmentsOn(world, *assets);
        ASSERT_EQ(fragments.size(), static_cast<std::size_t>(c.fragments));
        for (const Point& point : points) {
            if (c.fragments == 0) {
                break;
            }
            const auto match =
                std::find_if(fragments.begin(), fragments.end(), [&](const GameObject* fragment) {
                    return Vector2::Distance(PositionOf(*fragment), point.at) < 1e-4f &&
                           AngleGap(fragment->transform().rotation(), point.rotation) < 1e-3f;
                });
            EXPECT_NE(match, fragments.end())
                << "no fragment at (" << point.at.x << ", " << point.at.y << ") facing " << point.rotation;
            if (match != fragments.end()) {
                // A matched fragment is removed so that it cannot satisfy a second launch point.
                // With the counts already equal, this makes the pairing one to one.
                fragments.erase(match);
            }
        }
    }
}

TEST(MeteorFragment, SpeedIsAWholeNumberFromMinUpToMax) {
    TrapWorld world;
    Platform::Random::InitState(5);
    const NS_Core::TrapAssets& assets = PoolFragments(world, 1);
    std::set<float> speeds;
    for (int round = 0; round < 40; ++round) {
        const MeteorFragment& fragment =
            *Release(world, assets.meteorFragments[0], {44, 1}, 30).GetComponent<MeteorFragment>();
        const float speed = fragment.moveSpeed;
        EXPECT_EQ(speed, std::floor(speed)) << "round " << round;
        EXPECT_GE(speed, kFragmentMinSpeed);
        EXPECT_LT(speed, kFragmentMaxSpeed);
        speeds.insert(speed);
        world.Frames(1);
    }
    // All three speeds appear within 40 releases and 7 does not, which confirms that the maximum
    // is exclusive.
    EXPECT_EQ(speeds, (std::set<float>{4, 5, 6}));
}

TEST(MeteorFragment, FliesAlongItsLaunchRotationAtTheTrapSpeed) {
    struct Case {
        float rotation;
        float factor;
    };
    const Case cases[] = {{0, 1}, {135, 1}, {250, 1}, {135, 0.16f}, {250, 0.16f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("launched at " + std::to_string(c.rotation) + " degrees, trap speed factor " +
                     std::to_string(c.factor));
        TrapWorld world;
        // The expected velocity below contains the fixed step as a factor, so it is set before the
        // fragment is released.
        Platform::Time::SetFixedDeltaTime(kFrame); // one physics step a frame
        EnemyTimeScale scale(c.factor);
        const NS_Core::TrapAssets& assets = PoolFragments(world, 1);
        GameObject& copy = Release(world, assets.meteorFragments[1], {44, 1}, c.rotation);
        const MeteorFragment& fragment = *copy.GetComponent<MeteorFragment>();
        world.Frames(1);
        const float radians = c.rotation * 3.14159265f / 180;
        // The body's velocity is the speed already multiplied by one physics step. A speed of 6 at
        // factor 1 gives 0.1 units a second, not 6.
        const float speed = fragment.moveSpeed * kFrame * c.factor;
        const Vector2 velocity = fragment.rb2D->velocity();
        EXPECT_NEAR(velocity.x, std::cos(radians) * speed, 1e-5f);
        EXPECT_NEAR(velocity.y, std::sin(radians) * speed, 1e-5f);

        const Vector2 from = PositionOf(copy);
        // Sixty frames make one second, so the distance flown equals the velocity in number and
        // the same expression serves for both checks.
        world.Frames(60);
        const Vector2 flown = PositionOf(copy) - from;
        EXPECT_NEAR(flown.x, std::cos(radians) * speed, 1e-4f) << "a second of flight";
        EXPECT_NEAR(flown.y, std::sin(radians) * speed, 1e-4f);
    }
}

TEST(MeteorFragment, LeavesOnceAScreenWidthFromTheCameraOrPastTheTopOrBottom) {
    constexpr float kX = TrapWorld::kCameraX;
    constexpr float kW = TrapWorld::kScreenWidth;
    constexpr float kH = TrapWorld::kScreenHeight;
    struct Case {
        const char* name;
        Vector2 at;
        bool leaves;
    };
    // Each limit is inclusive: exactly on it the fragment leaves, a tenth of a unit inside it
    // stays. Sideways the distance is taken from the camera, while the top and bottom are measured
    // from height zero.
    const Case cases[] = {
        {"on screen", {44, 1}, false},
        {"just short of a screen ahead", {kX + kW - 0.1f, 0}, false},
        {"a screen ahead", {kX + kW, 0}, true},
        {"just short of a screen behind", {kX - kW + 0.1f, 0}, false},
        {"a screen behind", {kX - kW, 0}, true},
        {"just below the top edge", {44, kH - 0.1f}, false},
        {"top edge", {44, kH}, true},
        {"just above the bottom edge", {44, -kH + 0.1f}, false},
        {"bottom edge", {44, -kH}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrapWorld world;
        EnemyTimeScale frozen(0); // it stays exactly where the case puts it
        const NS_Core::TrapAssets& assets = PoolFragments(world, 1);
        GameObject& copy = Release(world, assets.meteorFragments[2], {44, 1});
        world.Frames(1);
        // Makes sure the fragment is still on before it is moved, so that going off afterwards can
        // only come from its new place.
        ASSERT_TRUE(copy.activeSelf());
        copy.transform().SetPosition({c.at.x, c.at.y, 0});
        // One frame is enough for a fragment, where the shower and spiral tests step 15 to take in
        // a bounds test.
        world.Frames(1);
        EXPECT_EQ(copy.activeSelf(), !c.leaves);
    }
}

TEST(SpiralMeteorTrap, ConsecutiveMeteorsTakeTheTwoPathsInTurn) {
    struct Case {
        const char* name;
        bool spawner;
        std::vector<bool> climbs;
    };
    // The spawner holds the flag that alternates the paths. Without one there is nothing to
    // remember the last choice, and each meteor takes the climbing path.
    const Case cases[] = {
        {"with a spawner", true, {true, false, true}},
        {"without a spawner", false, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrapWorld world;
        Spawner* spawner = c.spawner ? &world.Create("spawner").AddComponent<Spawner>() : nullptr;
        // The static pointer has to match the case, including being null when there is no spawner;
        // one left from an earlier world would make the paths alternate.
        ASSERT_EQ(Spawner::controller, spawner);
        const ObjectTemplate& made = world.Pool(SpiralTemplate(3), 3);
        std::vector<GameObject*> copies;
        for (std::size_t k = 0; k < c.climbs.size(); ++k) {
            // All copies are released before any frame is stepped, so they are equally far along
            // when their heights are compared.
            copies.push_back(&Release(world, made, {50, 1}));
        }
        // At speed 3 this is about 2 units of path, well before the first bend comes back down.
        // The two limits, 1.5 and 0.5, lie half a unit either side of the release height of 1.
        world.Frames(40);
        for (std::size_t k = 0; k < copies.size(); ++k) {
            SCOPED_TRACE("meteor " + std::to_string(k));
            const float y = Child(*copies[k], 0).transform().position().y;
            if (c.climbs[k]) {
                EXPECT_GT(y, 1.5f) << "the climbing path";
            } else {
                EXPECT_LT(y, 0.5f) << "the falling path";
            }
        }
        if (spawner != nullptr) {
            // Three meteors flip it an odd number of times, so it ends opposite to its starting
            // value of true.
            EXPECT_FALSE(spawner->spiralPath1) << "flipped once per meteor";
        }
    }
}

TEST(SpiralMeteorTrap, FollowsItsPathAtItsSpeed) {
    constexpr float kSpeed = 3;
    TrapWorld world;
    GameObject& copy = Release(world, world.Pool(SpiralTemplate(kSpeed)), {50, 1});
    const SpiralMeteorTrap& meteor = SpiralOf(copy);
    const Platform::PathObject& path = *meteor.pathCreator;
    // One frame's travel, 0.05 units, is allowed because the meteor may already have taken a step
    // on coming on.
    EXPECT_LT(Vector2::Distance(PositionOf(meteor.gameObject()), {50, 1}), kSpeed * kFrame + 1e-4f)
        << "it starts where the copy was placed";
    // Measuring from the distance already covered keeps that possible first step out of the
    // comparison in the loop.
    const float start = meteor.dstTravelled;
    Vector2 last = PositionOf(meteor.gameObject());
    float travelled = 0;
    for (int frame = 1; frame <= 90; ++frame) {
        world.Frames(1);
        const Vector2 at = PositionOf(meteor.gameObject());
        travelled += Vector2::Distance(at, last);
        last = at;
        const Vector3 onPath = path.WorldPointAtDistance(start + kSpeed * kFrame * static_cast<float>(frame));
        ASSERT_LT(Vector2::Distance(at, {onPath.x, onPath.y}), 1e-3f) << "frame " << frame;
    }
    // 90 frames at speed 3 make 4.5 units. The 2 percent margin, 0.09, leaves room for straight
    // steps between frames being slightly shorter than the curve.
    EXPECT_NEAR(travelled, kSpeed * 1.5f, kSpeed * 1.5f * 0.02f) << "a second and a half at its speed";
}

TEST(SpiralMeteorTrap, PulsesBetweenDownAndUpScale) {
    TrapWorld world;
    GameObject& copy = Release(world, world.Pool(SpiralTemplate(3)), {50, 1});
    const Platform::Transform& meteor = Child(copy, 0).transform();
    float smallest = meteor.localScale().x;
    float largest = smallest;
    float previous = smallest;
    int lastDirection = 0;
    int turns = 0;
    for (int frame = 0; frame < 240; ++frame) {
        world.Frames(1);
        const Vector3 scale = meteor.localScale();
        ASSERT_EQ(scale.x, scale.y);
        ASSERT_GE(scale.x, kDownScale - 1e-5f) << "frame " << frame;
        ASSERT_LE(scale.x, kUpScale + 1e-5f) << "frame " << frame;
        smallest = std::min(smallest, scale.x);
        largest = std::max(largest, scale.x);
        const int direction = scale.x > previous ? 1 : scale.x < previous ? -1 : 0;
        // Counts a turn when growing changes to shrinking or back. Frames without a change leave
        // lastDirection alone, so a pause at either limit neither hides a turn nor counts as one.
        if (direction != 0 && lastDirection != 0 && direction != lastDirection) {
            ++turns;
        }
        if (direction != 0) {
            lastDirection = direction;
        }
        previous = scale.x;
    }
    // The scale is only sampled once a frame and may turn between samples, so coming within 0.02
    // of each limit is enough.
    EXPECT_LT(smallest, kDownScale + 0.02f);
    EXPECT_GT(largest, kUpScale - 0.02f);
    // Four turns are two full pulses within the four seconds stepped.
    EXPECT_GE(turns, 4) << "it keeps pulsing";
}

TEST(SpiralMeteorTrap, HidesItsCopyOnceLeftBehind) {
    // Unlike the shower's line, this one is exclusive: a meteor exactly on it stays.
    constexpr float kLine = TrapWorld::kCameraX - TrapWorld::kScreenWidth - 3;
    struct Case {
        const char* name;
        float x;
        bool hides;
    };
    const Case cases[] = {
        {"beyond the line", kLine - 0.1f, true},
        {"on the line", kLine, false},
        {"on screen", 44, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrapWorld world;
        GameObject& copy =
            Release(world, world.Pool(SpiralTemplate(0)), {c.x, 1}); // held at the path's start
        world.Frames(15);
        // The flag is read on the released copy and not on the meteor, which is its child, so the
        // paths have to go off along with it.
        EXPECT_EQ(copy.activeSelf(), !c.hides);
    }
}
