/*
 * Keeps the settings of a rigid body and passes each one on to the Box2D body while that exists.
 * Setters store the value first, so it survives without a body, and velocity getters prefer the
 * live body over the stored value. Changes that make Box2D recompute the mass are followed by
 * ApplyMass, which restores the configured one.
 */
#include "platform/physics/Rigidbody2D.h"

#include "platform/physics/Box2DConversions.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <box2d/b2_body.h>

#include <algorithm>

namespace Platform {

namespace {

using Box2D::kDegToRad;
using Box2D::kRadToDeg;
using Box2D::ToB2;
constexpr float kMinMass = 0.0001f;


} // namespace

// The world pointer is set by OnEnable and kept after OnDisable, so a disabled component is still
// forgotten; one that was never enabled has nothing to drop.
Rigidbody2D::~Rigidbody2D() {
    if (world != nullptr) {
        world->Forget(*this);
    }
}

void Rigidbody2D::OnEnable() {
    world = &gameObject().scene().engine().physics();
    world->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (world != nullptr) {
        world->RemoveBody(*this);
    }
}

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
    if (type == value) {
        return;
    }
    type = value;
    if (b2Body* body = link.body) {
        // Box2D recomputes the mass from the fixtures on a type change, so ApplyMass has to come
        // after it.
        body->SetType(ToB2(value));
        ApplyMass();
    }
}

void Rigidbody2D::SetIsKinematic(bool value) {
    // False makes a static body dynamic as well.
    SetBodyType(value ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
}

Vector2 Rigidbody2D::velocity() const {
    if (const b2Body* body = link.body) {
        const b2Vec2 v = body->GetLinearVelocity();
        return {v.x, v.y};
    }
    return storedVelocity;
}

void Rigidbody2D::SetVelocity(Vector2 value) {
    storedVelocity = value;
    if (b2Body* body = link.body) {
        body->SetLinearVelocity({value.x, value.y});
    }
}

float Rigidbody2D::angularVelocity() const {
    return link.body != nullptr ? link.body->GetAngularVelocity() * kRadToDeg : storedAngularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    storedAngularVelocity = degreesPerSecond;
    if (b2Body* body = link.body) {
        body->SetAngularVelocity(degreesPerSecond * kDegToRad);
    }
}

void Rigidbody2D::SetGravityScale(float value) {
    gravity = value;
    if (b2Body* body = link.body) {
        body->SetGravityScale(value);
        // A sleeping body is not integrated and would ignore the new scale until something woke
        // it.
        body->SetAwake(true);
    }
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D value) {
    constraintFlags = value;
    if (b2Body* body = link.body) {
        // Box2D can only lock rotation, and resets the mass data when that lock changes. Frozen
        // position axes are left to the world, which is told below.
        body->SetFixedRotation(HasAny(value, RigidbodyConstraints2D::FreezeRotation));
        ApplyMass();
        world->BodyConstraintsChanged(*this);
    }
}

void Rigidbody2D::SetMass(float value) {
    // Box2D replaces a mass of zero or less with 1, so the floor keeps tiny values light.
    configuredMass = std::max(value, kMinMass);
    ApplyMass();
}

void Rigidbody2D::SetSimulated(bool value) {
    isSimulated = value;
    if (b2Body* body = link.body) {
        // Disabling ends the body's contacts through the listener; their exits come with the next step.
        body->SetEnabled(value);
    }
}

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    b2Body* body = link.body;
    if (body == nullptr || type != RigidbodyType2D::Dynamic) {
        return;
    }
    if (mode == ForceMode2D::Impulse) {
        body->ApplyLinearImpulseToCenter({force.x, force.y}, true);
    } else {
        body->ApplyForceToCenter({force.x, force.y}, true);
    }
}

void Rigidbody2D::ApplyMass() {
    b2Body* body = link.body;
    if (body == nullptr || body->GetType() != b2_dynamicBody) {
        return;
    }
    // Scale Box2D's mass data (from the fixtures' areas, or a previous call) to the configured
    // mass, keeping the centre of mass and the shape of the inertia.
    b2MassData data;
    body->GetMassData(&data);
    if (data.mass <= 0) {
        data = {1, {0, 0}, 0};
    }
    const float factor = configuredMass / data.mass;
    const float centerSquared = b2Dot(data.center, data.center);
    // Box2D gives the inertia about the body origin, so the offset term is taken off before
    // scaling and added back for the new mass. Mass 4, centre (1, 0) and inertia 6 leave 2 at the
    // centre; for mass 2 that becomes 1 + 2 = 3. Rounding could push the difference below zero,
    // hence the clamp.
    const float inertiaAtCenter = std::max(0.0f, data.I - data.mass * centerSquared);
    // Without rotational inertia (no area, or a point) Box2D wants 0, not the offset term alone.
    data.I = inertiaAtCenter > 0 ? inertiaAtCenter * factor + configuredMass * centerSquared : 0;
    data.mass = configuredMass;
    body->SetMassData(&data);
}

} // namespace Platform
