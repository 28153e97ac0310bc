#pragma once

#include "platform/math/Vector.h"
#include "platform/physics/PhysicsBodyLink.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <vector>

namespace Platform {

class Collider2D;
class PhysicsWorld;

enum class RigidbodyType2D : std::uint8_t { Dynamic, Kinematic, Static };

enum class ForceMode2D : std::uint8_t {
    /// Newtons, applied over the next step.
    Force,
    /// Newton-seconds, applied at once.
    Impulse,
};

enum class RigidbodyConstraints2D : std::uint8_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePosition = 3,
    FreezeRotation = 4,
    FreezeAll = 7,
};

constexpr RigidbodyConstraints2D operator|(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr RigidbodyConstraints2D operator&(RigidbodyConstraints2D a, RigidbodyConstraints2D b) {
    return static_cast<RigidbodyConstraints2D>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
/// True when `value` holds any of the flags in `flags`.
constexpr bool HasAny(RigidbodyConstraints2D value, RigidbodyConstraints2D flags) {
    return (value & flags) != RigidbodyConstraints2D::None;
}

/// A body moved by the physics step. The Box2D body exists while the component is enabled and
/// its object active in the hierarchy (created in OnEnable, removed in OnDisable); colliders on
/// this object and on children without a body of their own attach to it. The step writes its
/// position and z rotation back to the transform (world z is kept); moving the transform by hand
/// moves the body before the next step, keeping its velocity.
///
/// Mass is the configured value (1 unless set), whatever the size of the colliders; they only
/// decide the centre of mass and how the mass spreads for rotation. Values set while the body
/// does not exist are kept and applied when it is created. Velocities keep their value across a
/// switch off and on.
class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    ~Rigidbody2D() override;

    void OnEnable() override;
    void OnDisable() override;

    RigidbodyType2D bodyType() const { return type; }
    /// A type change ends the body's contacts; those that still touch after the next step go on
    /// as stays.
    void SetBodyType(RigidbodyType2D value);
    bool isKinematic() const { return type == RigidbodyType2D::Kinematic; }
    /// True: kinematic; false: dynamic.
    void SetIsKinematic(bool value);

    /// World units per second.
    Vector2 velocity() const;
    void SetVelocity(Vector2 value);
    /// Degrees per second, counter-clockwise.
    float angularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    /// Multiplies the world gravity for this body; 0 floats.
    float gravityScale() const { return gravity; }
    void SetGravityScale(float value);
    /// Frozen axes keep the position they had before each step and lose that part of the velocity.
    RigidbodyConstraints2D constraints() const { return constraintFlags; }
    void SetConstraints(RigidbodyConstraints2D value);
    float mass() const { return configuredMass; }
    /// Clamped to at least 0.0001.
    void SetMass(float value);
    /// A body that is not simulated neither moves nor touches anything, and queries do not see it.
    bool simulated() const { return isSimulated; }
    void SetSimulated(bool value);

    /// Does nothing while the body does not exist or is not dynamic.
    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);

private:
    friend class PhysicsWorld;

    /// Box2D recomputes the mass from the fixtures' areas; this puts the configured mass back.
    void ApplyMass();

    PhysicsWorld* world = nullptr;
    PhysicsBodyLink link;
    /// Colliders whose fixtures are on this body.
    std::vector<Collider2D*> colliders;
    Vector2 storedVelocity;
    float storedAngularVelocity = 0;
    float gravity = 1;
    float configuredMass = 1;
    Vector2 frozenPosition;
    /// Slot in the world's list of bodies with a frozen axis; -1 when not listed.
    int frozenIndex = -1;
    RigidbodyType2D type = RigidbodyType2D::Dynamic;
    RigidbodyConstraints2D constraintFlags = RigidbodyConstraints2D::None;
    bool isSimulated = true;
};

} // namespace Platform
