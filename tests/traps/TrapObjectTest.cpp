/*
 * Checks the behaviour that the destroyable trap kinds share: contact with the player, off-screen
 * limits, hit flashes, damage, death and reuse. The kKinds table says how to build each kind and
 * what its death should leave behind. Spawn turns an entry into a pooled template, and Respawn
 * takes a copy and shifts it until the trap itself stands at the wanted point. Tests then act
 * through the DestroyableTrap base and read the results from the TrapWorld. The TrapObject tests
 * pick kinds by name, while the DestroyableTrap tests run through the whole table.
 */
#include "traps/TrapObject.h"

#include "core/ObjectInstance.h"
#include "meta/AchievementNames.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/Collision2D.h"
#include "platform/render/SpriteRenderer.h"
#include "traps/ExplosiveMeteor.h"
#include "traps/MeteorFragment.h"
#include "traps/MeteorShower.h"
#include "traps/RotatingCanonTrap.h"
#include "traps/SpiralMeteorTrap.h"
#include "traps/TrapTestWorld.h"
#include "traps/UFO_Trap.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::FX_Assets;
using NS_Traps::DestroyableTrap;
using Platform::GameObject;
using Platform::ObjectTemplate;
using Platform::Vector2;
using Platform::Vector3;
using TrapTests::Child;
using TrapTests::TrapWorld;

namespace {

// The flash value expected right after a hit that the trap survives; 0 is the value at rest.
constexpr float kFlashWhite = 0.6f;

/// How a kind sits in its pooled copy: on the root; on the child of a copy that carries its path;
/// as the second of two meteors of a shower.
enum class Shape { Single, Spiral, Shower };

// Returning the base reference gives the function the same signature for every kind, so the table
// can hold it as a plain function pointer.
template <class T> DestroyableTrap& Add(GameObject& object) {
    return object.AddComponent<T>();
}

// One entry serves both to build a trap and to judge it, so a new kind added to the table is
// covered by every test that loops over it.
struct Kind {
    /// The template name, which carries the pooling rules.
    const char* name;
    DestroyableTrap& (*add)(GameObject&);
    Shape shape;
    // True for kinds that take no damage while they stand a screen width or more ahead of the
    // camera. The others are hurt there as well.
    bool ignoresDamageAhead;
    // Names the effect by its member in FX_Assets. Null means that the kind dies without a burst,
    // so it must be tested before it is passed to EffectsOn.
    ObjectTemplate FX_Assets::*burst;
    // The order counts, because tests compare the whole list with the recorded ids. The shower,
    // for instance, reports SpaceMiner before SoItBegins and the explosive meteor the other way
    // round.
    std::vector<int> achievements;
};

const Kind kKinds[] = {
    {"ufo",
     &Add<NS_Traps::UFO_Trap>,
     Shape::Spiral, // the saucer sits beside its waypoints, under the copy it hides
     true,
     &FX_Assets::ufoBurstFX,
     {NS_Core::SoItBegins, NS_Core::SpaceOps}},
    {"rotating canon",
     &Add<NS_Traps::RotatingCanonTrap>,
     Shape::Single,
     true,
     &FX_Assets::rotatingCannonBurstFX,
     {NS_Core::SoItBegins, NS_Core::AntiAir}},
    {"spiral meteor",
     &Add<NS_Traps::SpiralMeteorTrap>,
     Shape::Spiral,
     true,
     &FX_Assets::spiralMeteorBurstFX,
     {NS_Core::SpaceMiner, NS_Core::SoItBegins, NS_Core::RockNRoll}},
    {"meteor shower",
     &Add<NS_Traps::MeteorShower>,
     Shape::Shower,
     false,
     &FX_Assets::meteorBurstFX,
     {NS_Core::SpaceMiner, NS_Core::SoItBegins}},
    {"meteor fragment",
     &Add<NS_Traps::MeteorFragment>,
     Shape::Single,
     false,
     nullptr,
     {NS_Core::SoItBegins, NS_Core::GravelGrind}},
    {"explosive meteor",
     &Add<NS_Traps::ExplosiveMeteor>,
     Shape::Single,
     false,
     &FX_Assets::meteorBurstFX,
     {NS_Core::SoItBegins, NS_Core::SpaceMiner}},
};

// Compares the text of the names, not their addresses. The name has to be in the table: an unknown
// one gives the first entry, the ufo.
const Kind& KindNamed(std::string_view name) {
    for (const Kind& kind : kKinds) {
        if (kind.name == name) {
            return kind;
        }
    }
    return kKinds[0];
}

void AddTrap(GameObject& object, const Kind& kind, float health) {
    DestroyableTrap& trap = kind.add(object);
    // This is the template's health, which a later reuse has to bring back whatever damage the
    // copy took.
    trap.health = health;
    trap.backPushSpeed = 6;
    trap.spriteRenderer = &object.AddComponent<Platform::SpriteRenderer>();
}

// The pointers do not own their objects and are all null when the pool hands out nothing, so tests
// assert on the trap first.
struct Spawned {
    GameObject* copy = nullptr;
    DestroyableTrap* trap = nullptr;
    /// The object the trap hides when it dies.
    GameObject* hidden = nullptr;
};

/// The next copy of `made`, placed so that the trap itself stands at `trapAt`.
Spawned Respawn(TrapWorld& world, const ObjectTemplate& made, const Kind& kind, Vector2 trapAt) {
    NS_Core::ObjectInstance* instance = world.pools.ReuseObject(made, {trapAt.x, trapAt.y, 0});
    Spawned spawned;
    if (instance == nullptr) {
        return spawned;
    }
    spawned.copy = instance->gob;
    // The child index must match the order in which Spawn creates the children: the only child for
    // a spiral, the second meteor for a shower.
    GameObject& trapObject = kind.shape == Shape::Single   ? *spawned.copy
                             : kind.shape == Shape::Spiral ? Child(*spawned.copy, 0)
                                                           : Child(*spawned.copy, 1);
    // Looking up the base type finds the trap whichever kind was added.
    spawned.trap = trapObject.GetComponent<DestroyableTrap>();
    // A meteor of a shower hides only itself, so that the others carry on; every other shape hides
    // the whole copy.
    spawned.hidden = kind.shape == Shape::Shower ? &trapObject : spawned.copy;
    // Measures how far the trap stands from the wanted point and moves the copy back by that much.
    // For a spiral wanted at (48, 2) the child is first at (49, 2.5), the offset is (1, 0.5), and
    // the copy goes to (47, 1.5), which puts the child at (48, 2).
    const Vector3 offset = trapObject.transform().position() - Vector3{trapAt.x, trapAt.y, 0};
    spawned.copy->transform().SetPosition(Vector3{trapAt.x, trapAt.y, 0} - offset);
    return spawned;
}

/// A copy of `kind` from a pool of one, placed so that the trap itself stands at `trapAt`.
Spawned Spawn(TrapWorld& world, const Kind& kind, Vector2 trapAt, float health = 3) {
    // The kind may be captured by reference because the entries of kKinds live as long as the
    // program. The health is a parameter and has to be copied, since the pool can run the builder
    // again later.
    const ObjectTemplate& made = world.Pool(ObjectTemplate(kind.name, [&kind, health](GameObject& root) {
        Platform::Scene& scene = root.scene();
        switch (kind.shape) {
        case Shape::Single:
            AddTrap(root, kind, health);
            break;
        case Shape::Spiral: {
            GameObject& meteor = scene.CreateObject("meteor", &root.transform());
            // The offset keeps the trap away from the copy's own position, so an effect placed at
            // the copy instead of the trap fails the position checks.
            meteor.transform().SetLocalPosition({1, 0.5f, 0});
            AddTrap(meteor, kind, health);
            break;
        }
        case Shape::Shower:
            // The tested trap is the second meteor. The first is there to show that the death of
            // one leaves the other alone.
            for (const Vector3 at : {Vector3{0, 0, 0}, Vector3{2, 1, 0}}) {
                GameObject& meteor = scene.CreateObject("meteor", &root.transform());
                meteor.transform().SetLocalPosition(at);
                AddTrap(meteor, kind, health);
            }
            break;
        }
    }));
    return Respawn(world, made, kind, trapAt);
}

Vector2 PositionOf(const Platform::Component& component) {
    const Vector3 p = component.transform().position();
    return {p.x, p.y};
}

// Reads the material at the moment of the call, so it reflects the frames run so far.
float FlashOf(const DestroyableTrap& trap) {
    return trap.spriteMaterial()->flash;
}

} // namespace

// Calls the contact callbacks directly, in a new world for each case, so one case's knock-out or
// game-over flag cannot affect the next.
TEST(TrapObject, HitRuleFollowsTheRunFlags) {
    enum class Contact { OtherCollider, Trigger, Collision, CollisionWithoutCollider };
    struct Case {
        const char* name;
        Contact contact;
        bool canDie;
        bool isInvulnerable;
        bool isGameOver;
        // At 49 the trap stands on the shake line, where a knock-out still counts but no vibration
        // is expected. At 44 it is inside the line and both happen.
        float trapX;
        bool knocksOut;
        bool vibrates;
    };
    // The refusing cases change the contact or the flags of a vulnerable player, including both
    // protections together. The last three leave the player vulnerable and differ in the way of
    // contact and in the distance.
    const Case cases[] = {
        {"another collider", Contact::OtherCollider, true, false, false, 44, false, false},
        {"collision without a collider", Contact::CollisionWithoutCollider, true, false, false, 44, false,
         false},
        {"shielded", Contact::Trigger, false, false, false, 44, false, false},
        {"blinking", Contact::Trigger, true, true, false, 44, false, false},
        {"shielded and blinking", Contact::Collision, false, true, false, 44, false, false},
        {"run already knocked out", Contact::Trigger, true, false, true, 44, false, false},
        {"vulnerable, trigger", Contact::Trigger, true, false, false, 44, true, true},
        {"vulnerable, collision", Contact::Collision, true, false, false, 44, true, true},
        {"vulnerable, hazard on the shake line", Contact::Trigger, true, false, false, 49, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrapWorld world;
        GameObject& rock = world.Create("rock");
        auto& rockCollider = rock.AddComponent<Platform::BoxCollider2D>();
        const Spawned meteor = Spawn(world, KindNamed("explosive meteor"), {c.trapX, 1});
        ASSERT_NE(meteor.trap, nullptr);
        world.game.canDie = c.canDie;
        world.game.isInvulnerable = c.isInvulnerable;
        world.game.isGameOver = c.isGameOver;
        world.body->SetVelocity({4, 2});

        switch (c.contact) {
        case Contact::OtherCollider:
            meteor.trap->OnTriggerEnter2D(rockCollider);
            break;
        case Contact::Trigger:
            meteor.trap->OnTriggerEnter2D(*world.capsule);
            break;
        case Contact::Collision: {
            Platform::Collision2D collision;
            collision.collider = world.capsule;
            meteor.trap->OnCollisionEnter2D(collision);
            break;
        }
        case Contact::CollisionWithoutCollider:
            // The collider is left unset here; the trap has to ignore such a collision instead of
            // taking it for the player.
            meteor.trap->OnCollisionEnter2D(Platform::Collision2D{});
            break;
        }

        EXPECT_EQ(world.KnockOuts(), c.knocksOut ? 1 : 0);
        EXPECT_EQ(world.vibrations->Count(200), c.vibrates ? 1 : 0);
        // The meteor's own knock-out effects: its kick at the meteor and the meteor death sound.
        const auto kicks = world.EffectsOn(&FX_Assets::playerMeteorKickFX);
        // This has to stop the test on a wrong count, because kicks[0] below exists only when
        // there is exactly one.
        ASSERT_EQ(kicks.size(), c.knocksOut ? 1u : 0u);
        if (c.knocksOut) {
            // The kick appears at the trap, not at the player.
            EXPECT_EQ(kicks[0], (Vector2{c.trapX, 1}));
        }
        EXPECT_EQ(world.sounds.Count(&world.meteorDeathSound), c.knocksOut ? 1 : 0);
        if (c.knocksOut) {
            EXPECT_EQ(world.body->velocity().x, 0)
                << "pushed back along -x, which the clamp turns into a stop";
        } else {
            EXPECT_EQ(world.body->velocity(), (Vector2{4, 2})) << "the player is left alone";
        }
        EXPECT_TRUE(meteor.copy->activeSelf()) << "touching the player does not destroy the meteor";
    }
}

// Uses real physics contacts: the first hazard handled ends the run, and the second must then find
// the game over and do nothing.
TEST(TrapObject, TwoHazardsTouchingAtOnceKnockOutOnce) {
    TrapWorld world;
    std::vector<Spawned> traps;
    for (const char* name : {"rotating canon", "explosive meteor"}) {
        const Kind& kind = KindNamed(name);
        // Builds its own templates because those of Spawn have neither body nor collider, and
        // without them physics would report no contact.
        const ObjectTemplate& made = world.Pool(ObjectTemplate(name, [&kind](GameObject& root) {
            AddTrap(root, kind, 3);
            root.AddComponent<Platform::Rigidbody2D>().SetGravityScale(0);
            auto& box = root.AddComponent<Platform::BoxCollider2D>();
            box.SetSize({1, 1});
            // As triggers the boxes report the overlap without pushing the player or each other
            // apart.
            box.SetIsTrigger(true);
        }));
        // Both hazards wait at the same point and so overlap each other. The check below therefore
        // also shows that hazards touching one another knock nobody out.
        traps.push_back(Respawn(world, made, kind, {50, 3}));
        ASSERT_NE(traps.back().trap, nullptr);
    }
    world.Frames(2);
    ASSERT_EQ(world.KnockOuts(), 0) << "apart from the player";
    // Both are moved before the next frame, so both contacts arise in the same one. The boxes, one
    // unit wide, span x 37.7 to 38.7 and 37.3 to 38.3.
    traps[0].copy->transform().SetPosition({38.2f, 1, 0});
    traps[1].copy->transform().SetPosition({37.8f, 1.2f, 0});
    world.body->SetVelocity({4, 0});
    // A single frame is enough to meet both, and running more here would hide whether the contacts
    // came together.
    world.Frames(1);

    EXPECT_EQ(world.KnockOuts(), 1);
    EXPECT_TRUE(world.game.isGameOver);
    EXPECT_EQ(world.vibrations->Count(200), 1);
    EXPECT_EQ(world.body->velocity().x, 0);
    world.Frames(30); // still overlapping
    EXPECT_EQ(world.KnockOuts(), 1);
}

TEST(TrapObject, OffScreenTestsFollowTheMovingCamera) {
    // The camera has moved on to x 70 since the trap woke: the view spans x 62 to 78 and the
    // bounds of a screen width either side run from 54 to 86.
    struct Case {
        const char* name;
        Vector2 at;
        // The limits themselves count as outside: with the camera at 70 and a width of 16, x 86
        // and x 54 are off bounds while 85.9 and 54.1 are not. Vertically the limit is 5 either
        // way.
        bool offBounds;
        // Only the distance ahead matters: damage stops at 86, vibration already at 79. A trap far
        // behind or at the top edge still allows both, although it is off bounds.
        bool canTakeDamage;
        bool canVibrate;
    };
    const Case cases[] = {
        {"centre", {70, 0}, false, true, true},
        {"just inside the shake line", {78.9f, 0}, false, true, true},
        {"on the shake line", {79, 0}, false, true, false},
        {"just short of a screen ahead", {85.9f, 0}, false, true, false},
        {"a screen ahead", {86, 0}, true, false, false},
        {"a screen behind", {54, 0}, true, true, true},
        {"just short of a screen behind", {54.1f, 0}, false, true, true},
        {"far behind", {20, 0}, true, true, true},
        {"top edge", {70, 5}, true, true, true},
        {"just below the top edge", {70, 4.9f}, false, true, true},
        {"bottom edge", {70, -5}, true, true, true},
        {"just above the bottom edge", {70, -4.9f}, false, true, true},
    };
    TrapWorld world;
    const Spawned meteor = Spawn(world, KindNamed("explosive meteor"), {44, 1});
    ASSERT_NE(meteor.trap, nullptr);
    // Moved after the trap has been spawned, so limits worked out once at the start would give
    // wrong answers.
    world.camera.transform().SetPosition({70, 0, -10});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The explosive meteor sits on the root of its copy, so moving the copy puts the trap at
        // exactly this point.
        meteor.copy->transform().SetPosition({c.at.x, c.at.y, 0});
        int actions = 0;
        // The counter is read straight after the call, so the action has to run within CheckBounds
        // and not in a later frame.
        meteor.trap->CheckBounds([&] { ++actions; });
        EXPECT_EQ(actions, c.offBounds ? 1 : 0);
        EXPECT_EQ(meteor.trap->CanTakeDamage(), c.canTakeDamage);
        EXPECT_EQ(meteor.trap->CanVibrate(), c.canVibrate);
    }
}

TEST(TrapObject, HitThatLeavesHealthFlashesWhiteOnce) {
    TrapWorld world;
    const Spawned ufo = Spawn(world, KindNamed("ufo"), {44, 1});
    ASSERT_NE(ufo.trap, nullptr);
    // The default health of 3 leaves 2, so the trap survives and flashes instead of dying.
    ufo.trap->TakeDamage(1);
    EXPECT_EQ(ufo.trap->health, 2);
    EXPECT_FLOAT_EQ(FlashOf(*ufo.trap), kFlashWhite);
    world.Frames(2); // a third of a tenth of a second
    EXPECT_FLOAT_EQ(FlashOf(*ufo.trap), kFlashWhite);
    // Four frames make about 0.067 s, past the 0.05 s of the flash, whereas two made only 0.033 s.
    world.Frames(2);
    EXPECT_EQ(FlashOf(*ufo.trap), 0) << "white for 0.05 s only";
    for (int frame = 0; frame < 30; ++frame) {
        world.Frames(1);
        ASSERT_EQ(FlashOf(*ufo.trap), 0) << "a single blink, frame " << frame;
    }
}

// A flash lasts three frames. The second hit comes after frame 2, so the flash should now end at
// frame 5: still white at frame 4, back to 0 at frame 6. If the first flash's end were still
// pending, frame 4 would already read 0.
TEST(TrapObject, NewHitRestartsTheFlash) {
    TrapWorld world;
    const Spawned ufo = Spawn(world, KindNamed("ufo"), {44, 1});
    ASSERT_NE(ufo.trap, nullptr);
    ufo.trap->TakeDamage(1);
    world.Frames(2);
    ufo.trap->TakeDamage(1);
    world.Frames(2); // past the end of the first flash
    EXPECT_FLOAT_EQ(FlashOf(*ufo.trap), kFlashWhite);
    world.Frames(2);
    EXPECT_EQ(FlashOf(*ufo.trap), 0);
    world.Frames(30);
    EXPECT_EQ(FlashOf(*ufo.trap), 0);
}

TEST(TrapObject, StopFlashingEndsWhite) {
    TrapWorld world;
    const Spawned ufo = Spawn(world, KindNamed("ufo"), {44, 1});
    ASSERT_NE(ufo.trap, nullptr);
    ufo.trap->TakeDamage(1);
    ASSERT_FLOAT_EQ(FlashOf(*ufo.trap), kFlashWhite);
    // The flash must end within this call, as no frame runs before the next check. The loop then
    // makes sure that nothing still scheduled turns it white again.
    ufo.trap->StopFlashing();
    EXPECT_EQ(FlashOf(*ufo.trap), 0);
    for (int frame = 0; frame < 30; ++frame) {
        world.Frames(1);
        ASSERT_EQ(FlashOf(*ufo.trap), 0) << "the stopped flash does not blink on, frame " << frame;
    }
}

TEST(DestroyableTrap, SomeKindsIgnoreShotsWhileAScreenAhead) {
    for (const Kind& kind : kKinds) {
        // Tries both sides of the limit and the limit itself, which already counts as ahead, then
        // a point far beyond it and one behind the camera's centre, where every kind takes damage.
        for (const float x : {TrapWorld::kCameraX + TrapWorld::kScreenWidth - 0.1f,
                              TrapWorld::kCameraX + TrapWorld::kScreenWidth,
                              TrapWorld::kCameraX + TrapWorld::kScreenWidth + 4, TrapWorld::kCameraX - 4}) {
            SCOPED_TRACE(std::string(kind.name) + " at x " + std::to_string(x));
            TrapWorld world;
            const Spawned spawned = Spawn(world, kind, {x, 1});
            ASSERT_NE(spawned.trap, nullptr);
            spawned.trap->TakeDamage(1);
            const bool ignored =
                kind.ignoresDamageAhead && x >= TrapWorld::kCameraX + TrapWorld::kScreenWidth;
            EXPECT_EQ(spawned.trap->health, ignored ? 3 : 2);
            if (ignored) {
                // A shot that is ignored must not show as a hit either.
                EXPECT_EQ(FlashOf(*spawned.trap), 0);
            }
        }
    }
}

// Both ways of dying must give the same results: an item calls Die directly, while a shot goes
// through TakeDamage.
TEST(DestroyableTrap, DeathCountsBurstsAndHides) {
    for (const Kind& kind : kKinds) {
        for (const bool byItem : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (byItem ? ", by an item" : ", by a shot"));
            TrapWorld world;
            const Spawned spawned = Spawn(world, kind, {48, 2});
            ASSERT_NE(spawned.trap, nullptr);
            // Taken before the death, since the burst belongs where the trap stood when it was
            // hit.
            const Vector2 at = PositionOf(*spawned.trap);
            if (byItem) {
                spawned.trap->Die(true);
            } else {
                // Damage of 5 on a health of 3 has to stop at 0, not go to -2.
                spawned.trap->TakeDamage(5);
                EXPECT_EQ(spawned.trap->health, 0);
            }

            EXPECT_EQ(world.game.objectsDestroyed, 1);
            // Compares the complete list, so an extra, missing or reordered achievement fails.
            EXPECT_EQ(world.achievements.ids, kind.achievements);
            if (kind.burst != nullptr) {
                EXPECT_EQ(world.EffectsOn(kind.burst), std::vector<Vector2>{at});
                // Together with the line above this rules out any further effect besides the
                // kind's own burst.
                EXPECT_EQ(world.AllEffectsOn(), 1);
            } else {
                EXPECT_EQ(world.AllEffectsOn(), 0);
            }
            EXPECT_FALSE(spawned.hidden->activeSelf());
            if (kind.shape == Shape::Shower) {
                EXPECT_TRUE(spawned.copy->activeSelf()) << "the shower goes on";
                EXPECT_TRUE(Child(*spawned.copy, 0).activeSelf()) << "the other meteor is untouched";
            }
            EXPECT_EQ(world.KnockOuts(), 0);
        }
    }
}

// Only the first hit may count. Had the later calls run the death again, the destroyed count would
// exceed 1 and the achievements would appear twice.
TEST(DestroyableTrap, ShotsAndBlastsAtADeadTrapCountNothing) {
    // Two shots landing in one physics step reach the trap one after the other.
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        TrapWorld world;
        const Spawned spawned = Spawn(world, kind, {48, 2});
        ASSERT_NE(spawned.trap, nullptr);
        spawned.trap->TakeDamage(5);
        spawned.trap->TakeDamage(5);
        spawned.trap->Die(true); // the rocket's blast, finding it through a second collider
        EXPECT_EQ(world.game.objectsDestroyed, 1);
        EXPECT_EQ(world.achievements.ids, kind.achievements);
    }
}

// Supremacy needs three things at once: the barrage flag, damage of exactly 100, and a hit that
// kills. Each failing case removes one of them.
TEST(DestroyableTrap, BarrageKillOfExactly100CountsSupremacy) {
    struct Case {
        const char* name;
        int damage;
        float health;
        bool burstFire;
        /// Supremacy counts of the killing hit; a saucer destroyed during the barrage adds one.
        int fromTheHit;
        bool dies;
    };
    const Case cases[] = {
        {"barrage kill of 100", 100, 100, true, 1, true},
        {"kill of 100 outside the barrage", 100, 100, false, 0, true},
        {"barrage kill of 150", 150, 100, true, 0, true},
        {"barrage kill of 99", 99, 99, true, 0, true},
        {"barrage hit of 100 that leaves health", 100, 250, true, 0, false},
    };
    for (const Kind& kind : kKinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + ": " + c.name);
            TrapWorld world;
            // Has to be set before the hit, because the achievement is decided while the damage is
            // handled.
            world.achievements.isBurstFire = c.burstFire;
            const Spawned spawned = Spawn(world, kind, {48, 2}, c.health);
            ASSERT_NE(spawned.trap, nullptr);
            spawned.trap->TakeDamage(c.damage);
            const bool saucer = std::string_view(kind.name) == "ufo";
            // A saucer killed in the barrage by a hit of 100 counts 1 + 1 = 2, and by one of 150
            // counts 0 + 1 = 1. The hit that leaves it 150 of 250 health counts nothing.
            const int expected = c.fromTheHit + (saucer && c.dies && c.burstFire ? 1 : 0);
            EXPECT_EQ(world.achievements.Count(NS_Core::Supremacy), expected);
            EXPECT_EQ(world.game.objectsDestroyed, c.dies ? 1 : 0);
        }
    }
}

TEST(DestroyableTrap, ReuseRestoresTheTemplateHealth) {
    for (const Kind& kind : kKinds) {
        for (const bool killed : {false, true}) {
            SCOPED_TRACE(std::string(kind.name) + (killed ? ", killed" : ", damaged and left behind"));
            TrapWorld world;
            const Spawned first = Spawn(world, kind, {48, 2});
            ASSERT_NE(first.trap, nullptr);
            if (killed) {
                // Exactly the template's health, so the trap reaches 0 and dies.
                first.trap->TakeDamage(3);
            } else {
                // Leaves the trap at health 2 in the middle of its flash, so hiding it interrupts
                // a flash that the reuse has to clear.
                first.trap->TakeDamage(1);
                ASSERT_FLOAT_EQ(FlashOf(*first.trap), kFlashWhite);
                first.hidden->SetActive(false); // as when it is left behind
            }
            // Asks for the hierarchy because the trap's own object can stay active while the copy
            // above it is hidden, as with a spiral.
            ASSERT_FALSE(first.trap->gameObject().activeInHierarchy());

            // Takes the template that Spawn has just registered. Another call to Spawn would make
            // a new pool with a different copy and prove nothing about reuse.
            const Spawned again = Respawn(world, world.templates.back(), kind, {46, 1});
            ASSERT_EQ(again.trap, first.trap) << "a pool of one hands out the same copy";
            EXPECT_TRUE(again.trap->gameObject().activeInHierarchy());
            EXPECT_EQ(again.trap->health, 3);
            EXPECT_EQ(FlashOf(*again.trap), 0);
            // From the restored 3 this leaves 1. Had the earlier damage been kept, the trap would
            // start from 2 and end at 0.
            again.trap->TakeDamage(2);
            EXPECT_EQ(again.trap->health, 1) << "the template's health, not what a hit left";
        }
    }
}
