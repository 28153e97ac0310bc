#pragma once

#include "platform/math/Vector.h"

#include <memory>

class b2World;

namespace Platform {

class Collider2D;
class Engine;
class Rigidbody2D;

/// The 2-D physics world of one engine (Box2D underneath). Owned by the engine; game code uses
/// it through `Physics2D`, `Rigidbody2D` and the colliders. Main thread only.
///
/// Contacts are collected while Box2D steps (the callbacks change nothing) and delivered after
/// the step: enter for a pair of colliders that began touching, exit for one that stopped, then
/// stay for every other pair still touching (not in the step of its enter). Triggers get the
/// trigger hooks, two solid colliders the collision hooks. Hooks go to the enabled components of
/// both colliders' objects, and of their bodies' objects when a collider sits on a child; not to
/// objects waiting to be destroyed. When a collider goes off (disabled, destroyed, its object or
/// its body's object switched off) its contacts end at once and their exits run right away, or,
/// during a delivery, right after the hooks of the contact being delivered. Contacts that end
/// because a body changed (disabled body, not simulated, new type, layers that no longer meet)
/// end in the next step, with their exits after it. A trigger between two bodies that are not
/// dynamic never fires, as Box2D makes no contact between them.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    ~PhysicsWorld();

    /// One fixed step of `dt` seconds: moved transforms push their bodies, the world steps, bodies
    /// write back to their transforms, then the trigger and collision hooks run.
    void Step(float dt);
    /// Pushes transforms moved by hand since the last exchange to their bodies (and rebuilds the
    /// fixtures of colliders whose scale or place on the body changed). Nearly free when no
    /// transform changed anywhere.
    void SyncTransforms();

    Vector2 gravity() const;
    void SetGravity(Vector2 value);
    bool queriesHitTriggers() const;
    void SetQueriesHitTriggers(bool value);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Engine side, called by the physics components.
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    void BodyConstraintsChanged(Rigidbody2D& body);
    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    /// New fixtures for a collider whose shape changed; contacts that go on touching stay.
    void RebuildCollider(Collider2D& collider);
    /// Ends the collider's contacts and builds it afresh (a trigger that becomes solid).
    void ResetCollider(Collider2D& collider);
    /// Drops every reference to a component that is being freed.
    void Forget(Collider2D& collider);
    void Forget(Rigidbody2D& body);

    /// The Box2D world, for the queries and for benchmarks; never change it inside its callbacks.
    b2World& box2d();

private:
    struct Impl;
    std::unique_ptr<Impl> impl;
};

} // namespace Platform
