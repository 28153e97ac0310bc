#pragma once

#include "platform/math/Vector.h"

namespace Platform {

class Collider2D;

/// The result of a cast. Without a hit `collider` is nullptr and the rest is zero. A shape (or
/// ray origin) that already overlaps a collider at the start hits it at distance 0, at the
/// origin, with the normal against the direction of the cast.
struct RaycastHit2D {
    Collider2D* collider = nullptr;
    /// World point of the hit: on the ray, or where the cast shape first touches.
    Vector2 point;
    /// Surface normal of the collider that was hit, unit length.
    Vector2 normal;
    /// World units travelled from the origin.
    float distance = 0;
    /// `distance` divided by the cast's length.
    float fraction = 0;

    explicit operator bool() const { return collider != nullptr; }
};

} // namespace Platform
