/*
 * Connects a collider component to the physics world and answers geometry questions from its live
 * fixtures. Enabling looks up the engine's world and registers there; this code keeps the pointer
 * after disabling, so the destructor can still reach the world. Setters store the value first and
 * then ask the world to reset or rebuild, but just while `link` is set; otherwise the value is
 * simply stored.
 */
#include "platform/physics/Collider2D.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_shape.h>

#include <algorithm>

namespace Platform {

Collider2D::~Collider2D() {
    if (world != nullptr) {
        world->Forget(*this);
    }
}

void Collider2D::OnEnable() {
    world = &gameObject().scene().engine().physics();
    world->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (world != nullptr) {
        world->RemoveCollider(*this);
    }
}

void Collider2D::SetIsTrigger(bool value) {
    // An unchanged value must not end the contacts.
    if (trigger == value) {
        return;
    }
    trigger = value;
    if (link != nullptr) {
        world->ResetCollider(*this);
    }
}

void Collider2D::SetOffset(Vector2 value) {
    shapeOffset = value;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    if (link != nullptr) {
        world->RebuildCollider(*this);
    }
}

Bounds2D Collider2D::bounds() const {
    if (link == nullptr || fixtures.empty()) {
        const Vector3 p = transform().position();
        return {{p.x, p.y}, {p.x, p.y}};
    }
    world->SyncTransforms();
    const b2Transform& xf = link->body->GetTransform();
    b2AABB total;
    // A fresh `b2AABB` holds no valid bounds, so the first fixture fills `total` before the others
    // are combined into it.
    fixtures[0]->GetShape()->ComputeAABB(&total, xf, 0);
    for (std::size_t i = 1; i < fixtures.size(); ++i) {
        b2AABB box;
        fixtures[i]->GetShape()->ComputeAABB(&box, xf, 0);
        total.Combine(box);
    }
    return {{total.lowerBound.x, total.lowerBound.y}, {total.upperBound.x, total.upperBound.y}};
}

bool Collider2D::OverlapPoint(Vector2 point) const {
    if (link == nullptr) {
        return false;
    }
    world->SyncTransforms();
    return std::any_of(fixtures.begin(), fixtures.end(), [point](const b2Fixture* fixture) {
        return fixture->TestPoint({point.x, point.y});
    });
}

} // namespace Platform
