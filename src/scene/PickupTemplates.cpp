#include "scene/PickupTemplates.h"

#include "core/ItemAssets.h"
#include "core/PlayerAssets.h"
#include "core/PoolObject.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "player/ItemObject.h"
#include "scene/SceneLayers.h"

#include <string>

namespace QuorvexAstronaut::Scene {

namespace {

using NS_Items::ItemType;
using Platform::GameObject;
using Platform::ObjectTemplate;
using Platform::Sprite;

ObjectTemplate Pickup(const std::string& name, const Sprite& sprite, ItemType type, const char* tag = "Untagged") {
    return ObjectTemplate(name, [&sprite, type, tag](GameObject& root) {
        root.SetLayer(kPickupLayer);
        root.SetTag(tag);
        root.AddComponent<Platform::SpriteRenderer>(&sprite).sortingOrder = kPickupOrder;
        auto& body = root.AddComponent<Platform::Rigidbody2D>();
        body.SetBodyType(Platform::RigidbodyType2D::Kinematic);
        auto& circle = root.AddComponent<Platform::CircleCollider2D>();
        circle.SetRadius(sprite.worldSize().x * 0.45f);
        circle.SetIsTrigger(true);
        root.AddComponent<NS_Items::ItemObject>().itemType = type;
    });
}

} // namespace

void BuildPickupTemplates(NS_Core::ItemAssets& items, NS_Core::PlayerAssets& player, Platform::SpriteLibrary& sprites) {
    items.fireBarrageItem = Pickup("fireBarrageItem", sprites.Get("badge_fire_barrage"), NS_Items::FireBarrage);
    items.laserItem = Pickup("laserItem", sprites.Get("badge_laser"), NS_Items::Laser);
    items.shieldItem = Pickup("shieldItem", sprites.Get("badge_shield"), NS_Items::Shield);
    items.matrixItem = Pickup("matrixItem", sprites.Get("badge_matrix"), NS_Items::Matrix);
    items.bigStarItem = Pickup("bigStarItem", sprites.Get("star_big"), NS_Items::Score);
    items.magnetItem = Pickup("magnetItem", sprites.Get("badge_magnet"), NS_Items::Magnet);
    items.rocketItem = Pickup("rocketItem", sprites.Get("badge_rocket"), NS_Items::Rocket);
    items.starPickUp = Pickup("starPickUp", sprites.Get("star"), NS_Items::Star, "coin");

    const Sprite& bolt = sprites.Get("player_bullet");
    player.bulletPrefab = ObjectTemplate("bulletPrefab", [&bolt](GameObject& root) {
        root.SetLayer(kPlayerBulletLayer);
        root.AddComponent<Platform::SpriteRenderer>(&bolt).sortingOrder = kPickupOrder + 1;
        auto& body = root.AddComponent<Platform::Rigidbody2D>();
        body.SetBodyType(Platform::RigidbodyType2D::Kinematic);
        auto& box = root.AddComponent<Platform::BoxCollider2D>();
        box.SetSize({0.4f, 0.16f});
        box.SetIsTrigger(true);
        root.AddComponent<NS_Core::PoolObject>();
    });
}

} // namespace QuorvexAstronaut::Scene
