#pragma once

#include "platform/math/Vector.h"

class b2Body;

namespace Platform {

class Rigidbody2D;
class Transform;

/// The world's record of one Box2D body and the transform it follows: a Rigidbody2D's body, or
/// the static body of a collider that has no Rigidbody2D above it. `syncedPosition` and
/// `syncedRotation` (degrees) are the pose last exchanged between the two, so the world can tell
/// a transform moved by hand from one it wrote itself.
struct PhysicsBodyLink {
    b2Body* body = nullptr;
    Transform* transform = nullptr;
    /// nullptr for a collider's own static body.
    Rigidbody2D* rigidbody = nullptr;
    Vector2 syncedPosition;
    float syncedRotation = 0;
    /// Slot in the world's list of links; -1 while not registered.
    int index = -1;
};

} // namespace Platform
