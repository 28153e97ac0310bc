#include "scene/TrapTemplates.h"

#include "core/TrapAssets.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/Bullet.h"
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

#include <string>
#include <vector>

namespace QuorvexAstronaut::Scene {

namespace {

using Platform::GameObject;
using Platform::ObjectTemplate;
using Platform::Sprite;
using Platform::Vector2;
using NS_Traps::TrapType;

/// Convex outlines that follow the rock art (local units, slightly inside the drawn edge so a
/// graze that looks like a miss is one).
const std::vector<Vector2> kRockSmall{{-0.32f, 0.20f}, {-0.01f, 0.41f}, {0.23f, 0.21f}, {0.41f, -0.13f},
                                      {0.26f, -0.34f}, {-0.16f, -0.26f}, {-0.28f, -0.08f}};
const std::vector<Vector2> kRockMedium{{-0.83f, -0.15f}, {-0.23f, 0.83f}, {0.36f, 0.81f}, {0.69f, -0.04f},
                                       {0.44f, -0.68f},  {0.07f, -0.81f}, {-0.52f, -0.72f}};
const std::vector<Vector2> kRockLarge{{-1.17f, 0.08f}, {-0.68f, 0.64f},  {-0.09f, 0.97f}, {0.72f, 1.10f},
                                      {1.12f, 0.03f},  {1.24f, -0.37f}, {-0.13f, -1.24f}, {-0.72f, -0.99f}};
const std::vector<Vector2> kRockFloating{{-0.53f, 0.07f}, {-0.44f, 0.34f}, {0.10f, 0.39f},  {0.50f, 0.25f},
                                         {0.49f, 0.02f},  {0.36f, -0.22f}, {0.12f, -0.38f}, {-0.28f, -0.42f}};
const std::vector<Vector2> kColumnBottom{{-0.83f, 1.86f}, {-0.72f, 2.36f}, {0.48f, 2.36f}, {0.69f, 1.43f},
                                         {0.58f, 0.04f},  {0.16f, -1.99f}, {0.00f, -2.26f}, {-0.55f, -0.47f}};
const std::vector<Vector2> kColumnTop{{-0.72f, 1.46f}, {-0.53f, 2.36f}, {0.56f, 2.36f},  {0.67f, 1.04f},
                                      {0.41f, -1.16f}, {0.15f, -2.19f}, {-0.16f, -2.21f}, {-0.53f, -0.64f}};
const std::vector<Vector2> kExplosiveMeteor{{-0.48f, 0.04f}, {-0.33f, 0.29f}, {0.11f, 0.46f},  {0.27f, 0.31f},
                                            {0.39f, 0.01f},  {0.42f, -0.24f}, {-0.01f, -0.48f}, {-0.27f, -0.33f}};

Platform::SpriteRenderer& AddSprite(GameObject& object, const Sprite& sprite, int order = kTrapOrder) {
    auto& renderer = object.AddComponent<Platform::SpriteRenderer>(&sprite);
    renderer.sortingOrder = order;
    return renderer;
}

Platform::Rigidbody2D& AddBody(GameObject& object, Platform::RigidbodyType2D type) {
    auto& body = object.AddComponent<Platform::Rigidbody2D>();
    body.SetBodyType(type);
    body.SetGravityScale(0);
    return body;
}

GameObject& Child(GameObject& parent, const std::string& name, Vector2 at = {}) {
    GameObject& child = parent.scene().CreateObject(name, &parent.transform());
    child.transform().SetLocalPosition({at.x, at.y, 0});
    child.SetLayer(kTrapLayer);
    return child;
}

/// The common values of every trap component.
template <class Kind>
Kind& AddTrap(GameObject& object, TrapType type, const TrapKindTuning& tuning, Platform::SpriteRenderer& renderer,
              Platform::Rigidbody2D& body) {
    auto& trap = object.AddComponent<Kind>();
    trap.trapType = type;
    trap.moveSpeed = tuning.moveSpeed;
    trap.backPushSpeed = tuning.backPushSpeed;
    trap.spriteRenderer = &renderer;
    trap.rb2D = &body;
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
    collider = &object.AddComponent<Collider>();
    collider->SetIsTrigger(true);
    return AddTrap<Kind>(object, type, tuning, renderer, body);
}

/// An obstacle: the pooled copy is a holder; the obstacle is its first child, raised by `lift`
/// (a floating rock hangs above the slot it is placed at).
ObjectTemplate StaticObstacle(const std::string& name, const Sprite& sprite, const std::vector<Vector2>& outline,
                              Vector2 lift, TrapType type, const TrapsTuning& tuning) {
    return ObjectTemplate(name, [&sprite, &outline, lift, type, tuning, name](GameObject& root) {
        root.SetLayer(kTrapLayer);
        GameObject& rock = Child(root, name, lift);
        auto& renderer = AddSprite(rock, sprite);
        auto& body = AddBody(rock, Platform::RigidbodyType2D::Dynamic);
        body.SetConstraints(Platform::RigidbodyConstraints2D::FreezeAll);
        auto& polygon = rock.AddComponent<Platform::PolygonCollider2D>();
        polygon.SetPoints(outline);
        auto& trap = AddTrap<NS_Traps::StaticTrap>(rock, type, tuning.staticObstacle, renderer, body);
        trap.polyCollider2D = &polygon;
        trap.minScale = tuning.rotatingMinScale;
        trap.maxScale = tuning.rotatingMaxScale;
    });
}

} // namespace

void BuildTrapTemplates(NS_Core::TrapAssets& traps, const TrapsTuning& tuning, const SpawningTuning& spawning,
                        float halfHeight, Platform::SpriteLibrary& sprites) {
    const Sprite& ufo = sprites.Get("ufo");
    traps.ufoTrap = ObjectTemplate("ufoTrap", [&ufo, tuning](GameObject& root) {
        Platform::CircleCollider2D* hull = nullptr;
        MovingTrap<NS_Traps::UFO_Trap>(root, ufo, NS_Traps::ufo, tuning.ufo, hull);
        hull->SetRadius(0.55f);
        hull->SetOffset({0, -0.05f});
    });

    const Sprite& field = sprites.Get("gravity_field");
    traps.gravityTrap = ObjectTemplate("gravityTrap", [&field, tuning](GameObject& root) {
        // Placed on the bottom edge; the band rises through the whole view. Child 1 marks the
        // field's trailing end.
        const float height = field.worldSize().y;
        const float width = field.worldSize().x;
        root.SetLayer(kTrapLayer);
        GameObject& band = Child(root, "gravityTrap band", {0, height * 0.5f});
        auto& renderer = AddSprite(band, field, kTrapOrder - 2);
        Child(root, "gravityTrap end", {width * 0.5f, height * 0.5f});
        auto& body = AddBody(root, Platform::RigidbodyType2D::Kinematic);
        auto& box = root.AddComponent<Platform::BoxCollider2D>();
        box.SetSize({width * 0.8f, height});
        box.SetOffset({0, height * 0.5f});
        box.SetIsTrigger(true);
        AddTrap<NS_Traps::GravityTrap>(root, NS_Traps::none, tuning.gravityField, renderer, body);
    });

    const Sprite& spiral = sprites.Get("meteor_spiral");
    traps.spiralMeteor = ObjectTemplate("spiralMeteor", [&spiral, tuning](GameObject& root) {
        root.SetLayer(kTrapLayer);
        GameObject& meteor = Child(root, "spiralMeteor body");
        Platform::CircleCollider2D* core = nullptr;
        MovingTrap<NS_Traps::SpiralMeteorTrap>(meteor, spiral, NS_Traps::meteor, tuning.spiralMeteor, core);
        core->SetRadius(0.5f);
    });
    traps.spiralMeteor.SetPosition({spawning.spiralMeteorPosition.x, spawning.spiralMeteorPosition.y, 0});

    const Sprite& explosive = sprites.Get("meteor_explosive");
    traps.explosiveMeteor = ObjectTemplate("explosiveMeteor", [&explosive, tuning](GameObject& root) {
        Platform::PolygonCollider2D* outline = nullptr;
        MovingTrap<NS_Traps::ExplosiveMeteor>(root, explosive, NS_Traps::meteor, tuning.explosiveMeteor, outline);
        outline->SetPoints(kExplosiveMeteor);
    });

    const Sprite& hole = sprites.Get("black_hole");
    traps.blackHole = ObjectTemplate("blackHole", [&hole, tuning](GameObject& root) {
        Platform::CircleCollider2D* core = nullptr;
        MovingTrap<NS_Traps::BlackHoleTrap>(root, hole, NS_Traps::blackHole, tuning.blackHole, core);
        core->SetRadius(0.55f);
    });

    const Sprite& base = sprites.Get("cannon_base");
    const Sprite& barrel = sprites.Get("cannon_barrel");
    traps.rotatingCannonTrap = ObjectTemplate("rotatingCanonTrap", [&base, &barrel, tuning](GameObject& root) {
        Platform::CircleCollider2D* mount = nullptr;
        MovingTrap<NS_Traps::RotatingCanonTrap>(root, base, NS_Traps::canon, tuning.rotatingCannon, mount);
        mount->SetRadius(0.62f);
        GameObject& head = Child(root, "rotatingCanonTrap barrel");
        AddSprite(head, barrel, kTrapOrder + 1);
    });

    const Sprite& shot = sprites.Get("enemy_bullet");
    traps.enemyBullet = ObjectTemplate("enemyBullet", [&shot, tuning](GameObject& root) {
        root.SetLayer(kEnemyBulletLayer);
        auto& renderer = AddSprite(root, shot, kTrapOrder + 2);
        auto& body = AddBody(root, Platform::RigidbodyType2D::Kinematic);
        auto& circle = root.AddComponent<Platform::CircleCollider2D>();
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
    traps.meteorShower = ObjectTemplate("meteorShower", [&meteor, tuning](GameObject& root) {
        // Four meteors in a falling diagonal; each one is hit and dies on its own.
        root.SetLayer(kTrapLayer);
        for (const Vector2 at : {Vector2{0, 0}, Vector2{1.6f, 1.3f}, Vector2{3.3f, 0.4f}, Vector2{4.7f, 1.9f}}) {
            GameObject& rock = Child(root, "meteorShower meteor", at);
            Platform::CircleCollider2D* head = nullptr;
            MovingTrap<NS_Traps::MeteorShower>(rock, meteor, NS_Traps::meteor, tuning.meteorShower, head);
            head->SetRadius(0.38f);
            head->SetOffset({0.1f, 0});
        }
    });

    traps.meteorFragments.clear();
    for (int i = 1; i <= 3; ++i) {
        const Sprite& piece = sprites.Get("meteor_fragment_" + std::to_string(i));
        traps.meteorFragments.emplace_back("meteorFragment" + std::to_string(i), [&piece, tuning](GameObject& root) {
            Platform::CircleCollider2D* circle = nullptr;
            MovingTrap<NS_Traps::MeteorFragment>(root, piece, NS_Traps::meteor, tuning.meteorFragment, circle);
            circle->SetRadius(piece.worldSize().x * 0.4f);
        });
    }

    // Ground obstacles stand on the bottom edge, where the slots are; floating ones hang above
    // theirs, low and high, or hang from the top edge.
    const float fieldHeight = 2 * halfHeight;
    traps.staticTraps = {
        StaticObstacle("staticRockSmall", sprites.Get("rock_small"), kRockSmall, {0, 0.35f}, NS_Traps::staticTrap,
                       tuning),
        StaticObstacle("staticRockMedium", sprites.Get("rock_medium"), kRockMedium, {0, 0.7f}, NS_Traps::staticTrap,
                       tuning),
        StaticObstacle("staticRockLarge", sprites.Get("rock_large"), kRockLarge, {0, 1.1f}, NS_Traps::staticTrap,
                       tuning),
        StaticObstacle("staticColumnBottom", sprites.Get("rock_column_bottom"), kColumnBottom, {0, 1.9f},
                       NS_Traps::staticTrap, tuning),
    };
    traps.staticTrapsInAir = {
        StaticObstacle("staticFloatingRockLow", sprites.Get("rock_floating"), kRockFloating, {0, 4.6f},
                       NS_Traps::staticTrap, tuning),
        StaticObstacle("staticFloatingRockHigh", sprites.Get("rock_floating"), kRockFloating, {0, 7.4f},
                       NS_Traps::staticTrap, tuning),
        StaticObstacle("staticColumnTop", sprites.Get("rock_column_top"), kColumnTop, {0, fieldHeight - 1.9f},
                       NS_Traps::staticTrap, tuning),
        StaticObstacle("staticRotateRock", sprites.Get("rock_medium"), kRockMedium, {0, 0}, NS_Traps::staticRotate,
                       tuning),
    };
}

} // namespace QuorvexAstronaut::Scene
