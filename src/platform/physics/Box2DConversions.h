#pragma once

// Conversions between our types and Box2D's, for the physics sources only (never a public header).

#include "platform/math/Mathf.h"
#include "platform/math/Vector.h"
#include "platform/physics/Rigidbody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_math.h>

namespace Platform::Box2D {

constexpr float kDegToRad = Mathf::Deg2Rad;
constexpr float kRadToDeg = Mathf::Rad2Deg;

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

inline b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
    case RigidbodyType2D::Dynamic:
        return b2_dynamicBody;
    case RigidbodyType2D::Kinematic:
        return b2_kinematicBody;
    case RigidbodyType2D::Static:
        return b2_staticBody;
    }
    return b2_dynamicBody;
}

} // namespace Platform::Box2D
