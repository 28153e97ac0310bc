/*
 * Builds the object templates that pickups are made from. BuildPickupTemplates chooses the sprite,
 * text and worth of each kind and passes them to Pickup, StarBundle or Star, which wrap them in a
 * function that fits out a root object. Those functions share Body for the sprite, physics and
 * layer, then add the item component that gives the pickup its behaviour. They hold the sprites by
 * reference, so the sprites have to stay alive as long as the templates are used.
 */
#include "scene/PickupTemplates.h"

#include "core/ItemAssets.h"
#include "core/PlayerAssets.h"
#include "core/PoolObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "player/FireBarrageItem.h"
#include "player/LaserItem.h"
#include "player/MagnetItem.h"
#include "player/MatrixItem.h"
#include "player/RocketItem.h"
#include "player/ScoreItem.h"
#include "player/ShieldItem.h"
#include "player/StarPickUp.h"
#include "scene/SceneLayers.h"

#include <string>

namespace QuorvexAstronaut::Scene {

namespace {

using Platform::GameObject;
using Platform::ObjectTemplate;
using Platform::Sprite;

/// World units above the star's centre where its worth is written.
constexpr float kStarLabelHeight = 0.55f;

// The first-pickup overlays.
constexpr const char* kFireBarrageText =
    "Fire barrage: tap it and every gun fires at once for a few seconds.";
constexpr const char* kLaserText =
    "Laser: tap it to sweep the screen with a beam that burns whatever it touches.";
constexpr const char* kShieldText =
    "Shield: tap it to become untouchable for a few seconds. Hits destroy what you touch.";
constexpr const char* kMatrixText = "Matrix: tap it to slow everything around you down for a few seconds.";
constexpr const char* kMagnetText = "Magnet: it starts at once and pulls nearby stars to you.";
constexpr const char* kRocketText = "Rocket: tap it to launch a rocket that clears everything on screen.";
constexpr const char* kStarBundleText = "Star bundle: a handful of stars at once.";
constexpr const char* kStarText =
    "Stars: collect them to raise your score. Fly further and each one counts more.";

// The part shared by all pickups. A kinematic body is not moved by gravity or forces, and the
// trigger collider reports overlaps without pushing what flies into it.
void Body(GameObject& root, const Sprite& sprite, const char* tag) {
    root.SetLayer(kPickupLayer);
    root.SetTag(tag);
    root.AddComponent<Platform::SpriteRenderer>(&sprite).sortingOrder = kPickupOrder;
    auto& body = root.AddComponent<Platform::Rigidbody2D>();
    body.SetBodyType(Platform::RigidbodyType2D::Kinematic);
    auto& circle = root.AddComponent<Platform::CircleCollider2D>();
    // The radius comes from the sprite's width alone: a sprite 1 unit wide gets 0.45, a circle 0.9
    // across that ends just inside the picture's edge.
    circle.SetRadius(sprite.worldSize().x * 0.45f);
    circle.SetIsTrigger(true);
}

// Item can be any component with a tutorialText that takes a C string. Only the text's pointer is
// captured, which is enough because the texts are literals that live as long as the program.
template <class Item> ObjectTemplate Pickup(const std::string& name, const Sprite& sprite, const char* text) {
    return ObjectTemplate(name, [&sprite, text](GameObject& root) {
        Body(root, sprite, "Untagged");
        root.AddComponent<Item>().tutorialText = text;
    });
}

// The worth is captured by value, so changing the tuning record afterwards does not reach a
// template already built.
ObjectTemplate StarBundle(const Sprite& sprite, int value) {
    return ObjectTemplate("bigStarItem", [&sprite, value](GameObject& root) {
        Body(root, sprite, "Untagged");
        auto& bundle = root.AddComponent<NS_Items::ScoreItem>();
        bundle.tutorialText = kStarBundleText;
        bundle.starValue = value;
    });
}

ObjectTemplate Star(const Sprite& sprite, int value) {
    return ObjectTemplate("starPickUp", [&sprite, value](GameObject& root) {
        // The magnet pulls what carries this tag.
        Body(root, sprite, "coin");
        // The label is a child of the star, so it moves with it, and its position is an offset
        // from the star's centre.
        GameObject& label = root.scene().CreateObject("Multiplier", &root.transform());
        label.transform().SetLocalPosition({0, kStarLabelHeight, 0});
        auto& text = label.AddComponent<Platform::TextMesh>();
        text.height = 0.3f;
        // One step above the star's own order (12 + 1 = 13), so the sprite cannot cover the
        // number.
        text.sortingOrder = kPickupOrder + 1;
        auto& star = root.AddComponent<NS_Items::StarPickUp>();
        star.starValue = value;
        star.multiplierText = &text;
        star.tutorialText = kStarText;
    });
}

} // namespace

void BuildPickupTemplates(NS_Core::ItemAssets& items, const ItemsTuning& tuning,
                          Platform::SpriteLibrary& sprites) {
    items.fireBarrageItem = Pickup<NS_Items::FireBarrageItem>(
        "fireBarrageItem", sprites.Get("badge_fire_barrage"), kFireBarrageText);
    items.laserItem = Pickup<NS_Items::LaserItem>("laserItem", sprites.Get("badge_laser"), kLaserText);
    items.shieldItem = Pickup<NS_Items::ShieldItem>("shieldItem", sprites.Get("badge_shield"), kShieldText);
    items.matrixItem = Pickup<NS_Items::MatrixItem>("matrixItem", sprites.Get("badge_matrix"), kMatrixText);
    // The bundle is a single pickup that carries its whole worth: 10 with the default tuning,
    // against 1 for a plain star.
    items.bigStarItem = StarBundle(sprites.Get("star_big"), tuning.starBundleValue);
    items.magnetItem = Pickup<NS_Items::MagnetItem>("magnetItem", sprites.Get("badge_magnet"), kMagnetText);
    items.rocketItem = Pickup<NS_Items::RocketItem>("rocketItem", sprites.Get("badge_rocket"), kRocketText);
    items.starPickUp = Star(sprites.Get("star"), tuning.starValue);
}

} // namespace QuorvexAstronaut::Scene
