/*
 * Builds the templates from which traps, enemy shots and meteor fragments are made, and stores
 * them in the registry it is given. A template pairs a name with a function that receives a bare
 * root object and adds the children, body, collider and gameplay component. The helpers stack:
 * AddSprite and AddBody supply the parts, AddTrap ties them to a component, and MovingTrap and
 * StaticObstacle bundle the whole for the two common shapes. Sprites are looked up once, up front,
 * and referenced by the functions, while the tuning is copied into them. Child order matters in
 * several templates, because some children are known by their index.
 */
#include "scene/TrapTemplates.h"

#include "core/TrapAssets.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/spline/PathObject.h"
#include "player/Bullet.h"
#include "player/Player.h"
#include "scene/SceneLayers.h"
#include "traps/BlackHoleTrap.h"
#include "traps/ExplosiveMeteor.h"
#include "traps/GravityTrap.h"
#include "traps/MeteorFragment.h"
#include "traps/MeteorShower.h"
#include "traps/RotatingCanonTrap.h"
#include "traps/SpiralMeteorTrap.h"
#include "traps/StaticTrap.h"
#include "traps/UFO_Trap.h"

#include <cmath>
#include <string>
#include <vector>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Traps::TrapType;
using Platform::GameObject;
using Platform::ObjectTemplate;
using Platform::Sprite;
using Platform::Vector2;

/// Convex outlines that follow the rock art (local units, slightly inside the drawn edge so a
/// graze that looks like a miss is one).
const std::vector<Vector2> kRockSmall{{-0.32f, 0.20f}, {-0.01f, 0.41f},  {0.23f, 0.21f},  {0.41f, -0.13f},
                                      {0.26f, -0.34f}, {-0.16f, -0.26f}, {-0.28f, -0.08f}};
// Shared by two obstacles: the medium rock standing on the ground and the rotating rock. A change
// to these points alters both.
const std::vector<Vector2> kRockMedium{{-0.83f, -0.15f}, {-0.23f, 0.83f}, {0.36f, 0.81f},  {0.69f, -0.04f},
                                       {0.44f, -0.68f},  {0.07f, -0.81f}, {-0.52f, -0.72f}};
// The lowest point is 1.24 below the centre while the obstacle is lifted by 1.1, so its foot ends
// 0.14 under the slot and no gap shows beneath it.
const std::vector<Vector2> kRockLarge{{-1.17f, 0.08f}, {-0.68f, 0.64f}, {-0.09f, 0.97f},  {0.72f, 1.10f},
                                      {1.12f, 0.03f},  {1.24f, -0.37f}, {-0.13f, -1.24f}, {-0.72f, -0.99f}};
// Shared by the low and the high floating rock, which differ only in their lift.
const std::vector<Vector2> kRockFloating{{-0.53f, 0.07f}, {-0.44f, 0.34f}, {0.10f, 0.39f},  {0.50f, 0.25f},
                                         {0.49f, 0.02f},  {0.36f, -0.22f}, {0.12f, -0.38f}, {-0.28f, -0.42f}};
// Spans from -2.26 to 2.36; with its lift of 1.9 the column's tip stands 4.26 above the slot at
// scale 1.
const std::vector<Vector2> kColumnBottom{{-0.83f, 1.86f}, {-0.72f, 2.36f}, {0.48f, 2.36f},  {0.69f, 1.43f},
                                         {0.58f, 0.04f},  {0.16f, -1.99f}, {0.00f, -2.26f}, {-0.55f, -0.47f}};
// The narrow end points down here, as this column hangs: the flat edge at 2.36 goes above the view
// and the tip at -2.21 reaches into it.
const std::vector<Vector2> kColumnTop{{-0.72f, 1.46f}, {-0.53f, 2.36f}, {0.56f, 2.36f},   {0.67f, 1.04f},
                                      {0.41f, -1.16f}, {0.15f, -2.19f}, {-0.16f, -2.21f}, {-0.53f, -0.64f}};
/// The saucer's disc and dome.
const std::vector<Vector2> kSaucer{{-0.92f, -0.1f}, {-0.45f, -0.36f}, {0.45f, -0.36f},
                                   {0.92f, -0.1f},  {0.3f, 0.42f},    {-0.3f, 0.42f}};
// Used on the root object while the picture sits on the "rock" child. The two match because that
// child is created at local position zero.
const std::vector<Vector2> kExplosiveMeteor{{-0.48f, 0.04f},  {-0.33f, 0.29f}, {0.11f, 0.46f},
                                            {0.27f, 0.31f},   {0.39f, 0.01f},  {0.42f, -0.24f},
                                            {-0.01f, -0.48f}, {-0.27f, -0.33f}};

// The renderer receives the sprite's address, so the sprite has to outlive the object. Parts of
// one trap are layered by passing offsets from kTrapOrder, for example minus 2 for the gravity
// band and plus 1 for the cannon's barrel.
Platform::SpriteRenderer& AddSprite(GameObject& object, const Sprite& sprite, int order = kTrapOrder) {
    auto& renderer = object.AddComponent<Platform::SpriteRenderer>(&sprite);
    renderer.sortingOrder = order;
    return renderer;
}

// Gravity is switched off for every body made here, which matters for the dynamic ones: without
// it, enemy shots would fall instead of keeping their course.
Platform::Rigidbody2D& AddBody(GameObject& object, Platform::RigidbodyType2D type) {
    auto& body = object.AddComponent<Platform::Rigidbody2D>();
    body.SetBodyType(type);
    body.SetGravityScale(0);
    return body;
}

// The position is relative to the parent, so it moves with the parent afterwards. Calls for the
// same parent have to stay in order, since that order gives the children their indexes.
GameObject& Child(GameObject& parent, const std::string& name, Vector2 at = {}) {
    GameObject& child = parent.scene().CreateObject(name, &parent.transform());
    child.transform().SetLocalPosition({at.x, at.y, 0});
    child.SetLayer(kTrapLayer);
    return child;
}

/// The common values of every trap component.
template <class Kind>
Kind& AddTrap(GameObject& object, TrapType type, const TrapKindTuning& tuning,
              Platform::SpriteRenderer& renderer, Platform::Rigidbody2D& body) {
    // The renderer and body are passed in instead of looked up on `object`, because the picture is
    // often on a child. The spiral meteor, for instance, has its component on the body object and
    // its renderer on "spin".
    auto& trap = object.AddComponent<Kind>();
    trap.trapType = type;
    trap.moveSpeed = tuning.moveSpeed;
    trap.backPushSpeed = tuning.backPushSpeed;
    trap.spriteRenderer = &renderer;
    trap.rb2D = &body;
    // Only kinds derived from DestroyableTrap have their health set. For other kinds this branch
    // is dropped at compile time, so they need no `health` member and the tuned value has no
    // effect on them.
    if constexpr (std::is_base_of_v<NS_Traps::DestroyableTrap, Kind>) {
        trap.health = tuning.health;
    }
    return trap;
}

/// A trap on a body of its own that moves it by hand: a kinematic body and a trigger.
template <class Kind, class Collider>
Kind& MovingTrap(GameObject& object, const Sprite& sprite, TrapType type, const TrapKindTuning& tuning,
                 Collider*& collider) {
    object.SetLayer(kTrapLayer);
    auto& renderer = AddSprite(object, sprite);
    auto& body = AddBody(object, Platform::RigidbodyType2D::Kinematic);
    // The type of the caller's pointer picks the collider: a PolygonCollider2D* yields a polygon,
    // a CircleCollider2D* a circle. Its shape is left unset here, so the caller has to set points
    // or a radius afterwards through the pointer.
    collider = &object.AddComponent<Collider>();
    // As a trigger the collider reports overlaps without pushing anything, so the trap passes
    // through what it touches.
    collider->SetIsTrigger(true);
    return AddTrap<Kind>(object, type, tuning, renderer, body);
}

/// An obstacle: the pooled copy is a holder; the obstacle is its first child, raised by `lift`
/// (a floating rock hangs above the slot it is placed at).
ObjectTemplate StaticObstacle(const std::string& name, const Sprite& sprite,
                              const std::vector<Vector2>& outline, Vector2 lift, TrapType type,
                              const TrapsTuning& tuning) {
    // The sprite and the outline are held by reference, so both must outlive the template; the
    // outlines are file constants and the sprites belong to the library. The tuning, lift and name
    // are copied. The holder and its child get the same name.
    return ObjectTemplate(name, [&sprite, &outline, lift, type, tuning, name](GameObject& root) {
        root.SetLayer(kTrapLayer);
        GameObject& rock = Child(root, name, lift);
        auto& renderer = AddSprite(rock, sprite);
        auto& body = AddBody(rock, Platform::RigidbodyType2D::Dynamic);
        // A dynamic body would be shoved aside by whatever hits it. Freezing position and rotation
        // keeps the obstacle where it was placed while it still collides as a dynamic body.
        body.SetConstraints(Platform::RigidbodyConstraints2D::FreezeAll);
        auto& polygon = rock.AddComponent<Platform::PolygonCollider2D>();
        // SetIsTrigger is not called here, unlike in MovingTrap: the obstacle keeps the collider's
        // default.
        polygon.SetPoints(outline);
        auto& trap = AddTrap<NS_Traps::StaticTrap>(rock, type, tuning.staticObstacle, renderer, body);
        trap.polyCollider2D = &polygon;
        // The scale range is handed to every obstacle, including those that stand still; the trap
        // type is what sets the rotating rock apart.
        trap.minScale = tuning.rotatingMinScale;
        trap.maxScale = tuning.rotatingMaxScale;
    });
}

} // namespace

// The four groups of arguments are needed only during the call, apart from the sprites, which the
// stored functions keep using.
void BuildTrapTemplates(NS_Core::TrapAssets& traps, const TrapsTuning& tuning, const SpawningTuning& spawning,
                        float halfHeight, Platform::SpriteLibrary& sprites) {
    // `ufo` is itself a reference, so capturing it by reference binds to the library's sprite and
    // not to a local variable, and it stays valid after this function returns. The tuning is a
    // parameter the caller may discard, hence the copy. The other templates follow the same
    // pattern.
    const Sprite& ufo = sprites.Get("ufo");
    traps.ufoTrap = ObjectTemplate("ufoTrap", [&ufo, tuning](GameObject& root) {
        // The saucer and, beside it, the heights it bobs between (the copy is placed 2 units
        // below the top edge).
        root.SetLayer(kTrapLayer);
        // The saucer is a child beside the waypoints, not their parent. If the waypoints hung
        // under it, they would move along with it and could never be reached.
        GameObject& saucer = Child(root, "ufoTrap saucer");
        // Null until MovingTrap fills it in, so the points can only be set after that call.
        Platform::PolygonCollider2D* hull = nullptr;
        auto& trap = MovingTrap<NS_Traps::UFO_Trap>(saucer, ufo, NS_Traps::ufo, tuning.ufo, hull);
        hull->SetPoints(kSaucer);
        trap.polygonCollider2D = hull;
        GameObject& heights = Child(root, "ufoTrap waypoints");
        // Heights are relative to the root, which is placed 2 units below the top edge: 0 is
        // therefore 2 units down and -4.6 is 6.6 units down. Taken in order they go down, up, then
        // further down.
        for (const float y : {0.0f, -3.4f, -1.4f, -4.6f}) {
            Child(heights, "waypoint", {0, y});
        }
        // The trap gets the parent of the waypoints, so adding a height to the list above needs no
        // further wiring.
        trap.positionsParent = &heights;
    });

    const Sprite& field = sprites.Get("gravity_field");
    const Sprite& glow = sprites.Get("particle_soft");
    traps.gravityTrap = ObjectTemplate("gravityTrap", [&field, &glow, tuning](GameObject& root) {
        // Placed on the bottom edge; the band rises through the whole view. Child 1 marks the
        // field's trailing end.
        const float height = field.worldSize().y;
        // The size is read from the sprite each time a copy is built, so the band, end marker and
        // collider follow the art. A field 10 units tall is centred at 5 and covers 0 to 10 above
        // the root.
        const float width = field.worldSize().x;
        root.SetLayer(kTrapLayer);
        GameObject& band = Child(root, "gravityTrap band", {0, height * 0.5f});
        // Two steps behind the usual trap order, so other traps are drawn over the band.
        auto& renderer = AddSprite(band, field, kTrapOrder - 2);
        // Has to be created right after the band to be child 1. It sits half a width to the right
        // of the root, level with the band's middle.
        Child(root, "gravityTrap end", {width * 0.5f, height * 0.5f});
        auto& body = AddBody(root, Platform::RigidbodyType2D::Kinematic);
        auto& box = root.AddComponent<Platform::BoxCollider2D>();
        // The trigger is narrower than the picture: for a field 5 units wide it is 4, leaving half
        // a unit of the drawn edge on each side without effect. The offset repeats the band's,
        // because the collider is on the root.
        box.SetSize({width * 0.8f, height});
        box.SetOffset({0, height * 0.5f});
        box.SetIsTrigger(true);
        // The push: a column of teal sparks rising through the band.
        GameObject& push = Child(root, "gravityTrap push", {0, 0.2f});
        auto& fx = push.AddComponent<Platform::ParticleSystem>(&glow);
        // The sparks do not start with the copy; they wait to be started through the pushFX
        // pointer set below.
        fx.playOnAwake = false;
        fx.looping = false;
        fx.duration = 0.4f;
        // With no steady emission, the burst below is the only source of sparks, so each start
        // gives one puff.
        fx.rateOverTime = 0;
        fx.bursts.push_back({0, 40});
        // At constant speed the slowest, shortest-lived spark rises 3.6 units (6 times 0.6) and
        // the fastest, longest-lived one 11.
        fx.startLifetime = {0.6f, 1.0f};
        fx.startSpeed = {6, 11};
        fx.startSize = {0.2f, 0.45f};
        fx.shape.direction = {0, 1};
        fx.colorOverLifetime.keys = {{0, Platform::Color::FromHex(0x7CFFE0E0)},
                                     {1, Platform::Color::FromHex(0x2DE0B000)}};
        fx.sortingOrder = kTrapOrder + 3;
        auto& trap =
            AddTrap<NS_Traps::GravityTrap>(root, NS_Traps::none, tuning.gravityField, renderer, body);
        trap.pushFX = &fx;
    });

    const Sprite& spiral = sprites.Get("meteor_spiral");
    traps.spiralMeteor = ObjectTemplate("spiralMeteor", [&spiral, &glow, tuning](GameObject& root) {
        // The meteor flies one of the two paths, which are fixed where the copy was placed.
        root.SetLayer(kTrapLayer);
        // Body, collider, tail and component all go on this child, so it can fly while the root
        // and the path holders stay behind as its fixed frame.
        GameObject& meteor = Child(root, "spiralMeteor body");
        meteor.SetLayer(kTrapLayer);
        auto& body = AddBody(meteor, Platform::RigidbodyType2D::Kinematic);
        auto& core = meteor.AddComponent<Platform::CircleCollider2D>();
        core.SetRadius(0.5f);
        core.SetIsTrigger(true);
        // The tail is its own child, so it follows the meteor without turning with the picture on
        // "spin".
        GameObject& tail = Child(meteor, "trail");
        auto& trail = tail.AddComponent<Platform::TrailRenderer>(&glow);
        trail.time = 0.45f;
        trail.startWidth = 0.9f;
        trail.startColor = Platform::Color::FromHex(0xB48CFFC0);
        trail.endColor = Platform::Color::FromHex(0x8A4DFF00);
        trail.sortingOrder = kTrapOrder - 1;
        // Carries no component, but it makes "spin" the third child; removing it would shift that
        // index.
        Child(meteor, "glow");
        GameObject& spin = Child(meteor, "spin");
        auto& renderer = AddSprite(spin, spiral);
        auto& trap = AddTrap<NS_Traps::SpiralMeteorTrap>(meteor, NS_Traps::meteor, tuning.spiralMeteor,
                                                         renderer, body);
        trap.downScale = tuning.spiralDownScale;
        trap.upScale = tuning.spiralUpScale;
        trap.scalingParts = tuning.spiralScalingParts;
        trap.trail = &trail;
        // Both paths begin at the origin, where the meteor is created, so it can take either one
        // without a jump. The second is the first with every y negated, so a change to one needs
        // the same change in the other to keep the mirror.
        const std::vector<std::vector<Platform::Vector3>> paths = {
            // A wide loop near the top, then down through the middle.
            {{0, 0, 0},
             {-5, 3, 0},
             {-9, 0.5f, 0},
             {-7, -2.5f, 0},
             {-4, -0.5f, 0},
             {-8, 2.5f, 0},
             {-14, 1, 0},
             {-20, -2, 0},
             {-28, 0, 0},
             {-40, 1, 0}},
            // The mirror: a loop near the bottom, then up through the middle.
            {{0, 0, 0},
             {-5, -3, 0},
             {-9, -0.5f, 0},
             {-7, 2.5f, 0},
             {-4, 0.5f, 0},
             {-8, -2.5f, 0},
             {-14, -1, 0},
             {-20, 2, 0},
             {-28, 0, 0},
             {-40, -1, 0}},
        };
        // Two slots for the two paths above. The loop writes one slot per path, so a third path
        // needs a larger array as well as a pointer in the trap to receive it.
        Platform::PathObject* created[2] = {nullptr, nullptr};
        for (std::size_t k = 0; k < paths.size(); ++k) {
            GameObject& holder = Child(root, "spiralMeteor path");
            auto& path = holder.AddComponent<Platform::PathObject>();
            path.SetPoints(paths[k]);
            created[k] = &path;
        }
        trap.pathCreator = created[0];
        trap.pathCreator2 = created[1];
    });
    // Set on the template itself and outside the building function, so `spawning` is read once,
    // now, and need not outlive this call.
    traps.spiralMeteor.SetPosition({spawning.spiralMeteorPosition.x, spawning.spiralMeteorPosition.y, 0});

    const Sprite& explosive = sprites.Get("meteor_explosive");
    traps.explosiveMeteor = ObjectTemplate("explosiveMeteor", [&explosive, tuning](GameObject& root) {
        root.SetLayer(kTrapLayer);
        // Body and collider are on the root, so everything below, launch points included, moves
        // with the rock.
        auto& body = AddBody(root, Platform::RigidbodyType2D::Kinematic);
        auto& outline = root.AddComponent<Platform::PolygonCollider2D>();
        outline.SetPoints(kExplosiveMeteor);
        outline.SetIsTrigger(true);
        // Five launch points around the rock, each facing outwards: a fragment flies along each.
        GameObject& launch = Child(root, "launch points");
        // The points are 72 degrees apart, starting straight up: 90, 162, 234, 306 and 378, the
        // last being the same direction as 18. The first lies at (0, 0.45), the second at about
        // (-0.43, 0.14). Cosine and sine need radians, while the rotation below takes the angle in
        // degrees.
        for (int k = 0; k < 5; ++k) {
            const float angle = 90 + 72.0f * static_cast<float>(k);
            const float radians = angle * 3.14159265f / 180;
            GameObject& point =
                Child(launch, "launch", {0.45f * std::cos(radians), 0.45f * std::sin(radians)});
            point.transform().SetLocalRotation(angle);
        }
        // An empty child that holds index 1, between the launch points and the rock.
        Child(root, "glow");
        GameObject& rock = Child(root, "rock");
        auto& renderer = AddSprite(rock, explosive);
        auto& trap = AddTrap<NS_Traps::ExplosiveMeteor>(root, NS_Traps::meteor, tuning.explosiveMeteor,
                                                        renderer, body);
        trap.canons = &launch;
    });

    const Sprite& hole = sprites.Get("black_hole");
    traps.blackHole = ObjectTemplate("blackHole", [&hole, tuning](GameObject& root) {
        // The wide trigger arms the pull; the pull itself reaches 1.8 units from the centre.
        Platform::CircleCollider2D* reach = nullptr;
        auto& trap =
            MovingTrap<NS_Traps::BlackHoleTrap>(root, hole, NS_Traps::blackHole, tuning.blackHole, reach);
        // Set after MovingTrap, which creates the collider and fills `reach`.
        reach->SetRadius(3);
        trap.gravitationalForce = tuning.blackHoleForce;
        trap.l = Platform::LayerMask::GetMask({NS_Player::Player::kPlayerLayer});
    });

    const Sprite& base = sprites.Get("cannon_base");
    const Sprite& barrel = sprites.Get("cannon_barrel");
    const Sprite& flash = sprites.Get("muzzle_flash");
    traps.rotatingCannonTrap =
        ObjectTemplate("rotatingCanonTrap", [&base, &barrel, &flash, tuning](GameObject& root) {
            Platform::CircleCollider2D* mount = nullptr;
            auto& trap = MovingTrap<NS_Traps::RotatingCanonTrap>(root, base, NS_Traps::canon,
                                                                 tuning.rotatingCannon, mount);
            mount->SetRadius(0.62f);
            // Created first so that the muzzle becomes child 1. The muzzle is the barrel's
            // sibling, so turning the barrel alone would leave it behind, while turning the root
            // carries both.
            GameObject& head = Child(root, "rotatingCanonTrap barrel");
            AddSprite(head, barrel, kTrapOrder + 1);
            // Child 1: the muzzle, where shots leave along the barrel.
            GameObject& muzzle = Child(root, "rotatingCanonTrap muzzle", {0.94f, 0});
            auto& preShot = muzzle.AddComponent<Platform::ParticleSystem>(&flash);
            preShot.playOnAwake = false;
            preShot.looping = false;
            preShot.duration = 0.1f;
            preShot.rateOverTime = 0;
            preShot.bursts.push_back({0, 1});
            preShot.startLifetime = {0.12f, 0.16f};
            // With zero speed the single particle stays at the muzzle and vanishes after 0.12 to
            // 0.16 seconds.
            preShot.startSpeed = {0, 0};
            preShot.startSize = {0.6f, 0.7f};
            preShot.startColor = Platform::Color::FromHex(0xFF6A8AFF);
            preShot.sortingOrder = kTrapOrder + 2;
            trap.canonPreShotFxParticleSystem = &preShot;
            trap.secBetweenFire = tuning.cannonSecBetweenFire;
            // The mask covers the layer that Child and StaticObstacle give to the obstacles, so
            // the two have to change together.
            trap.staticObjectsLayerMask = Platform::LayerMask::GetMask({kTrapLayer});
        });

    const Sprite& shot = sprites.Get("enemy_bullet");
    traps.enemyBullet = ObjectTemplate("enemyBullet", [&shot, tuning](GameObject& root) {
        // Shots get their own layer instead of kTrapLayer, the one the cannon's
        // staticObjectsLayerMask is built from.
        root.SetLayer(kEnemyBulletLayer);
        auto& renderer = AddSprite(root, shot, kTrapOrder + 2);
        // Dynamic, so it meets the player's shots and the kinematic traps' colliders too.
        auto& body = AddBody(root, Platform::RigidbodyType2D::Dynamic);
        auto& circle = root.AddComponent<Platform::CircleCollider2D>();
        // A shot centred on the muzzle at 0.94 reaches back to 0.80, which keeps it clear of the
        // cannon's own collider of radius 0.62.
        circle.SetRadius(0.14f);
        circle.SetIsTrigger(true);
        auto& bullet = root.AddComponent<NS_PlayerAssets::Bullet>();
        bullet.bulletType = NS_PlayerAssets::enemyBullet;
        bullet.moveSpeed = tuning.enemyBulletSpeed;
        bullet.lifeSpan = tuning.enemyBulletLifeSpan;
        bullet.rb2D = &body;
        bullet.spriteRenderer = &renderer;
        bullet.circleCollider = &circle;
    });

    const Sprite& meteor = sprites.Get("meteor");
    const Sprite& head = sprites.Get("meteor_fragment_2");
    traps.meteorShower = ObjectTemplate("meteorShower", [&meteor, &head, tuning](GameObject& root) {
        // Four meteors in a loose diagonal, flying down and to the left, each with its own name
        // (the last one takes the shower away).
        root.SetLayer(kTrapLayer);
        // One offset for each turn of the loop below; a fifth meteor would need both changed. The
        // names run from 1 to 4, and the last one has a special role, so the numbering has to stay
        // in step.
        const Vector2 offsets[] = {{0, 0}, {1.6f, 1.3f}, {3.3f, 0.4f}, {4.7f, 1.9f}};
        for (int k = 0; k < 4; ++k) {
            GameObject& rock = Child(root, "meteorShower meteor " + std::to_string(k + 1), offsets[k]);
            // As a child of the rock, the head inherits the rotation given to the rock below.
            GameObject& spin = Child(rock, "head");
            AddSprite(spin, head, kTrapOrder + 1);
            // Its tail points back along its flight, up and to the right.
            rock.transform().SetLocalRotation(207);
            Platform::CircleCollider2D* core = nullptr;
            auto& trap =
                MovingTrap<NS_Traps::MeteorShower>(rock, meteor, NS_Traps::meteor, tuning.meteorShower, core);
            core->SetRadius(0.38f);
            trap.minMeteorSpeed = tuning.showerMinSpeed;
            trap.maxMeteorSpeed = tuning.showerMaxSpeed;
            trap.minScale = tuning.showerMinScale;
            trap.maxScale = tuning.showerMaxScale;
        }
    });

    // The fragments are appended one by one, so without this a second call would leave six instead
    // of three. The other templates are assigned and replace their old value.
    traps.meteorFragments.clear();
    for (int i = 1; i <= 3; ++i) {
        const Sprite& piece = sprites.Get("meteor_fragment_" + std::to_string(i));
        traps.meteorFragments.emplace_back(
            "meteorFragment" + std::to_string(i), [&piece, tuning](GameObject& root) {
                root.SetLayer(kTrapLayer);
                auto& body = AddBody(root, Platform::RigidbodyType2D::Kinematic);
                auto& circle = root.AddComponent<Platform::CircleCollider2D>();
                // The circle is 80 percent of the picture's width across: a piece 0.5 wide gets a
                // radius of 0.2.
                circle.SetRadius(piece.worldSize().x * 0.4f);
                circle.SetIsTrigger(true);
                // The picture has its own child, so it can spin without turning the body on the
                // root.
                GameObject& spin = Child(root, "spin");
                auto& renderer = AddSprite(spin, piece);
                auto& trap = AddTrap<NS_Traps::MeteorFragment>(root, NS_Traps::meteor, tuning.meteorFragment,
                                                               renderer, body);
                trap.speedMin = tuning.fragmentMinSpeed;
                trap.speedMax = tuning.fragmentMaxSpeed;
            });
    }

    // Ground obstacles stand on the bottom edge, where the slots are; floating ones hang above
    // theirs, low and high, or hang from the top edge.
    const float fieldHeight = 2 * halfHeight;
    // The lifts match the outlines so that each foot ends at the slot or just under it: the small
    // rock's lowest point lands at 0.01 (0.35 minus 0.34), the medium rock's at -0.11 and the
    // column's at -0.36.
    traps.staticTraps = {
        StaticObstacle("staticRockSmall", sprites.Get("rock_small"), kRockSmall, {0, 0.35f},
                       NS_Traps::staticTrap, tuning),
        StaticObstacle("staticRockMedium", sprites.Get("rock_medium"), kRockMedium, {0, 0.7f},
                       NS_Traps::staticTrap, tuning),
        StaticObstacle("staticRockLarge", sprites.Get("rock_large"), kRockLarge, {0, 1.1f},
                       NS_Traps::staticTrap, tuning),
        StaticObstacle("staticColumnBottom", sprites.Get("rock_column_bottom"), kColumnBottom, {0, 1.9f},
                       NS_Traps::staticTrap, tuning),
    };
    // The floating rocks have fixed lifts, while the hanging column follows the view: with a half
    // height of 5 it is centred at 8.1, its flat end at 10.46 above the top edge and its tip at
    // 5.89. The rotating rock has no lift and stays centred on its holder.
    traps.staticTrapsInAir = {
        StaticObstacle("staticFloatingRockLow", sprites.Get("rock_floating"), kRockFloating, {0, 4.6f},
                       NS_Traps::staticTrap, tuning),
        StaticObstacle("staticFloatingRockHigh", sprites.Get("rock_floating"), kRockFloating, {0, 7.4f},
                       NS_Traps::staticTrap, tuning),
        StaticObstacle("staticColumnTop", sprites.Get("rock_column_top"), kColumnTop, {0, fieldHeight - 1.9f},
                       NS_Traps::staticTrap, tuning),
        StaticObstacle("staticRotateRock", sprites.Get("rock_medium"), kRockMedium, {0, 0},
                       NS_Traps::staticRotate, tuning),
    };
}

} // namespace QuorvexAstronaut::Scene
