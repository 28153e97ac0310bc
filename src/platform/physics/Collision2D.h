#pragma once

#include "platform/math/Vector.h"

#include <array>

namespace Platform {

class Collider2D;
class GameObject;
class Rigidbody2D;
class Transform;

/// One point where two solid colliders touch, in world units. `normal` points from the other
/// collider towards the receiver's; `separation` is negative while they overlap.
struct ContactPoint2D {
    Vector2 point;
    Vector2 normal;
    float separation = 0;
};

/// What a collision hook receives, seen from the receiving object: `collider` and `rigidbody`
/// belong to the other object, `otherCollider` and `otherRigidbody` to the receiver. A rigidbody
/// is nullptr for a collider on its own static body. Valid for the duration of the hook.
struct Collision2D {
    static constexpr int kMaxContacts = 2;

    Collider2D* collider = nullptr;
    Collider2D* otherCollider = nullptr;
    Rigidbody2D* rigidbody = nullptr;
    Rigidbody2D* otherRigidbody = nullptr;
    /// The other body's velocity minus the receiver's (world units per second): at the start of
    /// the step for an enter, at the end of it for a stay, when contact ended for an exit.
    Vector2 relativeVelocity;
    /// Contact points from the contact's world manifold: when the contact began for an enter, after
    /// the step for a stay; none for an exit.
    int contactCount = 0;
    std::array<ContactPoint2D, kMaxContacts> contacts{};

    /// The other object.
    GameObject& gameObject() const;
    Transform& transform() const;
    const ContactPoint2D& GetContact(int index) const { return contacts[static_cast<std::size_t>(index)]; }
};

} // namespace Platform
