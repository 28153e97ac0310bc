#pragma once

#include "platform/math/Vector.h"
#include "platform/physics/PhysicsBodyLink.h"
#include "platform/scene/Component.h"

#include <span>
#include <vector>

class b2Fixture;

namespace Platform {

class PhysicsWorld;
class Rigidbody2D;

/// An axis-aligned box in world units.
struct Bounds2D {
    Vector2 min;
    Vector2 max;

    Vector2 center() const { return (min + max) * 0.5f; }
    Vector2 size() const { return max - min; }
    bool Contains(Vector2 point) const {
        return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
    }
};

/// Base of the shapes that collide or, as triggers, only report overlaps. The fixtures exist
/// while the component is enabled and its object active in the hierarchy (made in OnEnable,
/// removed in OnDisable). They go on the Rigidbody2D of this object or of the nearest parent that
/// has one; without any, the collider gets a static body of its own that follows its transform.
/// Shapes follow the object's lossy scale and its position relative to the body; changing a shape
/// value, the scale or that relative position rebuilds the fixtures, and contacts that still touch
/// afterwards go on as stays. Switching the collider off (component, object or destroy) ends its
/// contacts at once, with exit hooks. When only its body goes, it moves to the next body up (or
/// a static body of its own) and keeps the contacts that still touch after the next step.
class Collider2D : public Component {
public:
    ~Collider2D() override;

    void OnEnable() final;
    void OnDisable() final;

    bool isTrigger() const { return trigger; }
    /// Changing it ends the collider's contacts (exit hooks of the old kind) and starts afresh.
    void SetIsTrigger(bool value);
    /// In the object's local units, before its scale.
    Vector2 offset() const { return shapeOffset; }
    void SetOffset(Vector2 value);
    /// The body the fixtures are on; nullptr for a collider on its own static body or switched off.
    Rigidbody2D* attachedRigidbody() const { return attached; }
    /// World bounds of the shapes as the physics sees them; empty at the transform's position
    /// while the collider is switched off.
    Bounds2D bounds() const;
    /// True when the world point lies inside one of the shapes.
    bool OverlapPoint(Vector2 point) const;

    /// Receives the shapes of a collider in the collider's own axes, already scaled: positions and
    /// sizes in world units, rotated and placed on the body by the receiver.
    class ShapeSink {
    public:
        virtual void AddCircle(Vector2 center, float radius) = 0;
        virtual void AddBox(Vector2 center, Vector2 size, float degrees) = 0;
        /// Two circles of `radius` at `a` and `b` and the box between them.
        virtual void AddCapsule(Vector2 a, Vector2 b, float radius) = 0;
        /// A convex polygon of 3 to 8 points; false (and nothing added) when it is degenerate.
        virtual bool AddPolygon(std::span<const Vector2> points) = 0;

    protected:
        ~ShapeSink() = default;
    };

protected:
    Collider2D() = default;

    /// Subclasses call this after a shape value changed.
    void ShapeChanged();
    /// `scale` is the object's lossy scale (x, y).
    virtual void BuildShapes(ShapeSink& sink, Vector2 scale) const = 0;

private:
    friend class PhysicsWorld;
    friend class ContactTracker;

    /// How the fixtures sit on their body: position and rotation (degrees) relative to it, scale.
    struct Frame {
        Vector2 position;
        float rotation = 0;
        Vector2 scale{1, 1};
    };

    PhysicsWorld* world = nullptr;
    /// The body the fixtures are on (the rigidbody's link or `ownBody`); nullptr when switched off.
    PhysicsBodyLink* link = nullptr;
    PhysicsBodyLink ownBody;
    Rigidbody2D* attached = nullptr;
    /// The transform's parent when the fixtures were placed, to notice reparenting.
    Transform* attachParent = nullptr;
    std::vector<b2Fixture*> fixtures;
    /// Contact pairs of the contact tracker this collider is part of.
    std::vector<int> pairSlots;
    Frame frame;
    Vector2 shapeOffset;
    /// The layer the contact filter last saw.
    int filterLayer = 0;
    /// Slot in the world's list of colliders; -1 while switched off.
    int index = -1;
    bool trigger = false;
};

} // namespace Platform
