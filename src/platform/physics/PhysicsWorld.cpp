/*
 * Keeps a Box2D world and the scene's transforms in step, and turns colliders into fixtures on the
 * right bodies. A step pushes hand-moved transforms into their bodies, refilters changed layers,
 * runs Box2D, puts frozen axes back and writes the new poses to the transforms; contact results go
 * out after that. PhysicsBodyLink carries the last exchanged pose, which is how both directions
 * tell a real move from an echo of their own write. Colliders sit either on the nearest body above
 * them or on a static body of their own, and move between the two as bodies come, go or get
 * reparented. Changes to bodies and fixtures are made under a ContactTracker::Hold, which may
 * nest.
 */
#include "platform/physics/PhysicsWorld.h"

#include "platform/physics/Box2DConversions.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Platform {

namespace {

using Box2D::FromB2;
using Box2D::kDegToRad;
using Box2D::kRadToDeg;
using Box2D::ToB2;

// Both counts go to b2World::Step. More iterations cost time and give firmer contacts; fewer let
// stacks sink and joints stretch.
constexpr int32 kVelocityIterations = 8;
constexpr int32 kPositionIterations = 3;
// Box2D derives a body's mass from fixture area times density, so at density 1 a 2 by 3 box weighs
// 6.
constexpr float kDensity = 1;
// Box2D mixes the friction of two touching fixtures as the square root of their product, so a pair
// built here gets 0.4 again.
constexpr float kFriction = 0.4f;
/// Smallest half extent or radius a shape gets: Box2D cannot build thinner ones.
constexpr float kMinExtent = b2_linearSlop;
/// Box2D welds polygon points closer than this and needs some area left.
constexpr float kWeldDistance = 0.5f * b2_linearSlop;
constexpr float kMinPolygonArea = b2_linearSlop * b2_linearSlop;
/// A collider's place on its body is recomputed from transforms; differences below this are
/// rounding, not a move, and do not rebuild its fixtures.
constexpr float kFrameTolerance = 1e-4f;


// Reads back the pointer that FixtureBuilder::Create stores. A fixture made without user data
// gives nullptr, so callers that may meet one have to check.
Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// Positive degrees turn counterclockwise: (1, 0) by 90 gives (0, 1).
Vector2 Rotate(Vector2 v, float degrees) {
    const float radians = degrees * kDegToRad;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    return {cs * v.x - sn * v.y, sn * v.x + cs * v.y};
}

struct Pose {
    Vector2 position;
    float rotation = 0;
};

// Drops z, which Box2D has no use for. Poses are compared exactly against the synced ones
// elsewhere, so both sides should come from the same calculation.
Pose WorldPose(const Transform& transform) {
    const Vector3 p = transform.position();
    return {{p.x, p.y}, transform.rotation()};
}


/// The layer matrix, applied whenever Box2D is about to make a contact or re-filters one.
class LayerFilter final : public b2ContactFilter {
public:
    // With all bits set, each pair of layers collides until Set clears it.
    LayerFilter() { masks.fill(~0u); }

    // Replaces Box2D's own test, so the category, mask and group of a fixture's b2Filter play no
    // part. The layer is read from the object at the time of the call, and a fixture without a
    // collider is let through.
    bool ShouldCollide(b2Fixture* fixtureA, b2Fixture* fixtureB) override {
        const Collider2D* a = ColliderOf(fixtureA);
        const Collider2D* b = ColliderOf(fixtureB);
        return a == nullptr || b == nullptr || Collides(a->gameObject().layer(), b->gameObject().layer());
    }
    // Both layers must be in 0 to 31: one indexes the array, the other is a shift count. The
    // matrix functions of PhysicsWorld check this before they call in.
    bool Collides(int a, int b) const { return ((masks[static_cast<std::size_t>(a)] >> b) & 1u) != 0; }
    // Writes both mirrored bits, so the order of a pair does not matter to Collides. Set(3, 5,
    // false) clears bit 5 of masks[3] and bit 3 of masks[5]; for a layer paired with itself the
    // same bit is written twice.
    void Set(int a, int b, bool collide) {
        auto set = [collide](std::uint32_t& mask, int bit) {
            mask = collide ? mask | (1u << bit) : mask & ~(1u << bit);
        };
        set(masks[static_cast<std::size_t>(a)], b);
        set(masks[static_cast<std::size_t>(b)], a);
    }

private:
    std::array<std::uint32_t, 32> masks;
};

/// Turns a collider's shapes into fixtures on its body, placed by the collider's frame.
class FixtureBuilder final : public Collider2D::ShapeSink {
public:
    // The placement is in body space, as ComputeFrame returns it. The builder keeps references to
    // the body, the collider and the fixture list, so it must not outlive them; BuildFixtures uses
    // one for a single call.
    FixtureBuilder(b2Body& target, Collider2D& owner, Vector2 placePosition, float placeRotation,
                   bool isSensor, std::vector<b2Fixture*>& fixtures)
        : body(target), collider(owner), position(placePosition), rotation(placeRotation), sensor(isSensor),
          out(fixtures) {}

    void AddCircle(Vector2 center, float radius) override {
        b2CircleShape shape;
        shape.m_p = Place(center);
        shape.m_radius = std::max(radius, kMinExtent);
        Create(shape);
    }

    void AddBox(Vector2 center, Vector2 size, float degrees) override {
        b2PolygonShape shape;
        // SetAsBox wants half extents. The absolute value makes a negative size build the same box
        // as its positive twin, and the frame's rotation is added to the box's own angle.
        shape.SetAsBox(std::max(std::fabs(size.x) * 0.5f, kMinExtent),
                       std::max(std::fabs(size.y) * 0.5f, kMinExtent), Place(center),
                       (rotation + degrees) * kDegToRad);
        Create(shape);
    }

    // Builds two end circles and a box between them. From (0, 0) to (0, 2) with radius 0.5, the
    // box is centred at (0, 1), has a half length of 1 and is turned by 90 degrees. The points
    // stay in collider space here because AddCircle and Place do the placing.
    void AddCapsule(Vector2 a, Vector2 b, float radius) override {
        radius = std::max(radius, kMinExtent);
        AddCircle(a, radius);
        AddCircle(b, radius);
        const Vector2 axis = b - a;
        const float halfLength = axis.Magnitude() * 0.5f;
        // The polygon's skin widens the box by b2_polygonRadius; narrow it by as much so its
        // sides are flush with the circles and nothing catches on the seam.
        const float halfWidth = radius - b2_polygonRadius;
        // When the ends nearly coincide the circles already cover the capsule, and a box this
        // small would be degenerate.
        if (halfLength > kMinExtent && halfWidth > kMinExtent) {
            b2PolygonShape shape;
            const float axisDegrees = std::atan2(axis.y, axis.x) * kRadToDeg;
            shape.SetAsBox(halfLength, halfWidth, Place((a + b) * 0.5f),
                           (rotation + axisDegrees) * kDegToRad);
            Create(shape);
        }
    }

    // Returns false, with no fixture made, for a point count Box2D cannot take, for points it
    // would weld together and for a sliver without area. The tests run on the placed points, the
    // ones Box2D will see. b2PolygonShape::Set builds a convex hull, so callers must pass convex
    // pieces to get the outline they gave.
    bool AddPolygon(std::span<const Vector2> points) override {
        const std::size_t count = points.size();
        if (count < 3 || count > static_cast<std::size_t>(b2_maxPolygonVertices)) {
            return false;
        }
        std::array<b2Vec2, b2_maxPolygonVertices> placed;
        float doubleArea = 0;
        for (std::size_t i = 0; i < count; ++i) {
            placed[i] = Place(points[i]);
        }
        for (std::size_t i = 0; i < count; ++i) {
            const b2Vec2 p = placed[i];
            const b2Vec2 q = placed[(i + 1) % count];
            // Shoelace sum, twice the signed area. The unit square gives 2 counterclockwise and -2
            // clockwise, hence the absolute value and the half below; points on one line give
            // about 0.
            doubleArea += p.x * q.y - p.y * q.x;
            for (std::size_t j = i + 1; j < count; ++j) {
                if (b2DistanceSquared(p, placed[j]) < kWeldDistance * kWeldDistance) {
                    return false;
                }
            }
        }
        if (std::fabs(doubleArea) * 0.5f < kMinPolygonArea) {
            return false;
        }
        b2PolygonShape shape;
        shape.Set(placed.data(), static_cast<int32>(count));
        Create(shape);
        return true;
    }

private:
    // Rotates first, then shifts. With a frame at (2, 0) turned by 90 degrees, the local point (1,
    // 0) lands at (2, 1).
    b2Vec2 Place(Vector2 local) const { return ToB2(position + Rotate(local, rotation)); }

    // CreateFixture clones the shape, so the callers' local shapes may go out of scope. The new
    // fixture is recorded in the collider's list, which DestroyFixtures later relies on to find
    // it.
    void Create(const b2Shape& shape) {
        b2FixtureDef def;
        def.shape = &shape;
        def.density = kDensity;
        def.friction = kFriction;
        def.restitution = 0;
        def.isSensor = sensor;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&collider);
        out.push_back(body.CreateFixture(&def));
    }

    b2Body& body;
    Collider2D& collider;
    Vector2 position;
    float rotation;
    bool sensor;
    std::vector<b2Fixture*>& out;
};

/// Wakes the bodies whose shapes overlap a box; a static body moved onto sleeping ones needs it,
/// or Box2D would not look at their contacts until something else woke them.
class WakeQuery final : public b2QueryCallback {
public:
    // Returning true keeps the query going. The query works on Box2D's enlarged boxes, so a body
    // close by may be woken too, which costs little.
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->GetBody()->GetType() != b2_staticBody) {
            fixture->GetBody()->SetAwake(true);
        }
        return true;
    }
};

// Removes in constant time by moving the last element into the gap, so list order is not kept.
// Removing A from [A, B, C] gives [C, B], with C told its slot is 0 and A's index set to -1. The
// index parameter refers to the removed object's own field, so it is reset after the moved element
// has been given the slot.
template <class T> void SwapRemove(std::vector<T*>& list, int& index, auto updateIndex) {
    const std::size_t slot = static_cast<std::size_t>(index);
    if (slot + 1 != list.size()) {
        list[slot] = list.back();
        updateIndex(*list[slot], index);
    }
    list.pop_back();
    index = -1;
}

} // namespace

struct PhysicsWorld::Impl {
    Impl() : world(b2Vec2(0, -9.81f)) {
        // Box2D keeps these two as raw pointers and calls them from then on, so both are set
        // before any body exists.
        world.SetContactFilter(&filter);
        world.SetContactListener(&contacts.listener());
        links.reserve(256);
        colliders.reserve(256);
        frozen.reserve(16);
        scratch.reserve(16);
    }

    // The list holds the address of the link, which sits inside its collider or rigidbody. That
    // owner must stay in place until Unregister.
    void Register(PhysicsBodyLink& link) {
        link.index = static_cast<int>(links.size());
        links.push_back(&link);
    }
    void Unregister(PhysicsBodyLink& link) {
        if (link.index >= 0) {
            SwapRemove(links, link.index, [](PhysicsBodyLink& moved, int slot) { moved.index = slot; });
        }
    }
    void Register(Collider2D& collider) {
        collider.index = static_cast<int>(colliders.size());
        colliders.push_back(&collider);
    }
    void Unregister(Collider2D& collider) {
        if (collider.index >= 0) {
            SwapRemove(colliders, collider.index, [](Collider2D& moved, int slot) { moved.index = slot; });
        }
    }

    Rigidbody2D* FindBody(const Collider2D& collider) const;
    Collider2D::Frame ComputeFrame(const Collider2D& collider, const PhysicsBodyLink& link) const;
    void AttachCollider(Collider2D& collider);
    void BuildFixtures(Collider2D& collider);
    void DestroyFixtures(Collider2D& collider);
    void DetachCollider(Collider2D& collider);
    void ClaimColliders(GameObject& object, Rigidbody2D& body, bool root);
    void Refilter(Collider2D& collider);
    void CheckLayers();
    void PrepareFrozen();
    void RestoreFrozen();
    void WriteBack();

    // The world points at the filter and the listener, so it is declared (and built) after them.
    LayerFilter filter;
    ContactTracker contacts;
    b2World world;
    std::vector<PhysicsBodyLink*> links;
    std::vector<Collider2D*> colliders;
    // Bodies with a frozen position axis, kept apart so a step visits these few only. Each one's
    // slot is its frozenIndex.
    std::vector<Rigidbody2D*> frozen;
    // Shared by SyncTransforms and RemoveBody to avoid allocating. Both clear it before and after
    // use, so neither may run while the other is filling or walking it.
    std::vector<Collider2D*> scratch;
    // Transform::changeCount() as of the last sync or step. The largest value as a start makes the
    // first sync do its full walk, unless the count happens to equal it.
    std::uint64_t syncedChanges = ~std::uint64_t{0};
    bool hitTriggers = true;
};

// Walks from the collider's own object upwards, so the nearest body wins. A Rigidbody2D without a
// Box2D body is passed over, which is why AddBody sets link.body before claiming colliders and
// RemoveBody clears it before attaching them again.
Rigidbody2D* PhysicsWorld::Impl::FindBody(const Collider2D& collider) const {
    for (const Transform* t = &collider.transform(); t != nullptr; t = t->parent()) {
        const GameObject& object = t->gameObject();
        for (int i = 0; i < object.componentCount(); ++i) {
            if (auto* body = dynamic_cast<Rigidbody2D*>(&object.GetComponentAt(i));
                body != nullptr && body->link.body) {
                return body;
            }
        }
    }
    return nullptr;
}

// Expresses the collider in its body's space. For a body at (1, 0) turned by 90 degrees and a
// collider at (1, 2) turned by 90, the offset (0, 2) is turned back by 90 to (2, 0) and the
// rotation is 0. The scale is the full world scale, as Box2D bodies have none. On the body's own
// transform position and rotation keep their defaults.
Collider2D::Frame PhysicsWorld::Impl::ComputeFrame(const Collider2D& collider,
                                                   const PhysicsBodyLink& link) const {
    Collider2D::Frame frame;
    const Transform& transform = collider.transform();
    const Vector3 scale = transform.lossyScale();
    frame.scale = {scale.x, scale.y};
    if (&transform != link.transform) {
        const Pose body = WorldPose(*link.transform);
        const Pose self = WorldPose(transform);
        frame.position = Rotate(self.position - body.position, -body.rotation);
        frame.rotation = self.rotation - body.rotation;
    }
    return frame;
}

// Expects a collider that is not attached, or it would be listed twice. The link has to be set
// before BuildFixtures, which reads the body and the frame's origin through it.
void PhysicsWorld::Impl::AttachCollider(Collider2D& collider) {
    if (Rigidbody2D* body = FindBody(collider)) {
        collider.attached = body;
        collider.link = &body->link;
        body->colliders.push_back(&collider);
    } else {
        const Pose pose = WorldPose(collider.transform());
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(pose.position);
        def.angle = pose.rotation * kDegToRad;
        PhysicsBodyLink& own = collider.ownBody;
        own.body = world.CreateBody(&def);
        own.transform = &collider.transform();
        own.rigidbody = nullptr;
        // The body was just made from this pose, so the next sync finds nothing to push.
        own.syncedPosition = pose.position;
        own.syncedRotation = pose.rotation;
        Register(own);
        collider.link = &own;
    }
    Register(collider);
    // Parent and layer are remembered as they were when attached; SyncTransforms and CheckLayers
    // compare against them to notice changes.
    collider.attachParent = collider.transform().parent();
    collider.filterLayer = collider.gameObject().layer();
    BuildFixtures(collider);
}

// Appends to collider.fixtures, so the list must be empty on entry. The frame used is stored, so
// that SyncTransforms can later tell whether the collider moved relative to its body.
void PhysicsWorld::Impl::BuildFixtures(Collider2D& collider) {
    collider.frame = ComputeFrame(collider, *collider.link);
    FixtureBuilder builder(*collider.link->body, collider, collider.frame.position, collider.frame.rotation,
                           collider.trigger, collider.fixtures);
    collider.BuildShapes(builder, collider.frame.scale);
    // Box2D recomputes a body's mass when fixtures are added, so ApplyMass has to come after them.
    if (collider.attached != nullptr) {
        collider.attached->ApplyMass();
    }
}

// Needs collider.link still set. Destroying a touching fixture makes Box2D report the end of its
// contacts at once, so the callers take a Hold first.
void PhysicsWorld::Impl::DestroyFixtures(Collider2D& collider) {
    for (b2Fixture* fixture : collider.fixtures) {
        collider.link->body->DestroyFixture(fixture);
    }
    collider.fixtures.clear();
}

// Takes the collider out of the world without ending its contact pairs in the tracker;
// RemoveCollider does that for those leaving for good. Fixtures go first, because removing them
// needs the link and the body.
void PhysicsWorld::Impl::DetachCollider(Collider2D& collider) {
    DestroyFixtures(collider);
    if (Rigidbody2D* body = collider.attached) {
        auto& list = body->colliders;
        list.erase(std::remove(list.begin(), list.end(), &collider), list.end());
        body->ApplyMass();
        collider.attached = nullptr;
    } else {
        Unregister(collider.ownBody);
        world.DestroyBody(collider.ownBody.body);
        collider.ownBody.body = nullptr;
        collider.ownBody.transform = nullptr;
    }
    collider.link = nullptr;
    Unregister(collider);
}

// Hands the colliders in this subtree over to a newly added body. The search stops at inactive
// objects and at objects with a body of their own; the root is exempt from the second test because
// it carries the new body itself.
void PhysicsWorld::Impl::ClaimColliders(GameObject& object, Rigidbody2D& body, bool root) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (!root) {
        for (int i = 0; i < object.componentCount(); ++i) {
            if (auto* other = dynamic_cast<Rigidbody2D*>(&object.GetComponentAt(i));
                other != nullptr && other->link.body) {
                return; // this subtree belongs to a body of its own
            }
        }
    }
    for (int i = 0; i < object.componentCount(); ++i) {
        auto* collider = dynamic_cast<Collider2D*>(&object.GetComponentAt(i));
        // A collider without a link is not in the world at present; it will find this body through
        // AttachCollider when it is added.
        if (collider != nullptr && collider->link != nullptr && collider->attached != &body) {
            // Moving keeps the contact pairs: those still touching after the next step go on.
            DetachCollider(*collider);
            AttachCollider(*collider);
        }
    }
    Transform& transform = object.transform();
    for (int i = 0; i < transform.childCount(); ++i) {
        ClaimColliders(transform.GetChild(i)->gameObject(), body, false);
    }
}

// Box2D flags the existing contacts for another filter test and looks for new pairs, both settled
// in the next step.
void PhysicsWorld::Impl::Refilter(Collider2D& collider) {
    for (b2Fixture* fixture : collider.fixtures) {
        fixture->Refilter();
    }
    // Box2D does not look at contacts between sleeping bodies, so a pair allowed again would wait.
    if (collider.link != nullptr && collider.link->body->GetType() != b2_staticBody) {
        collider.link->body->SetAwake(true);
    }
}

void PhysicsWorld::Impl::CheckLayers() {
    // GameObject::SetLayer tells nobody; one compare per collider a step finds the changes.
    for (Collider2D* collider : colliders) {
        const int layer = collider->gameObject().layer();
        if (layer != collider->filterLayer) {
            collider->filterLayer = layer;
            Refilter(*collider);
        }
    }
}

// Must run after SyncTransforms, so that the position remembered includes moves by hand. Clearing
// the velocity keeps the body from carrying earlier speed into the frozen axis: with x frozen, (3,
// 2) becomes (0, 2).
void PhysicsWorld::Impl::PrepareFrozen() {
    for (Rigidbody2D* body : frozen) {
        b2Body* b = body->link.body;
        b2Vec2 velocity = b->GetLinearVelocity();
        if (HasAny(body->constraintFlags, RigidbodyConstraints2D::FreezePositionX)) {
            velocity.x = 0;
        }
        if (HasAny(body->constraintFlags, RigidbodyConstraints2D::FreezePositionY)) {
            velocity.y = 0;
        }
        b->SetLinearVelocity(velocity);
        body->frozenPosition = FromB2(b->GetPosition());
    }
}

void PhysicsWorld::Impl::RestoreFrozen() {
    // Box2D can only fix rotation; a frozen axis is put back after the step instead.
    for (Rigidbody2D* body : frozen) {
        b2Body* b = body->link.body;
        const bool freezeX = HasAny(body->constraintFlags, RigidbodyConstraints2D::FreezePositionX);
        const bool freezeY = HasAny(body->constraintFlags, RigidbodyConstraints2D::FreezePositionY);
        const b2Vec2 position = b->GetPosition();
        b2Vec2 target = position;
        // Gravity and contacts may have added speed during the step, so the frozen axes are
        // cleared again.
        b2Vec2 velocity = b->GetLinearVelocity();
        if (freezeX) {
            target.x = body->frozenPosition.x;
            velocity.x = 0;
        }
        if (freezeY) {
            target.y = body->frozenPosition.y;
            velocity.y = 0;
        }
        // SetTransform also updates the broad phase, so it is skipped when nothing drifted. The
        // angle is passed through unchanged, leaving rotation to the solver.
        if (target.x != position.x || target.y != position.y) {
            b->SetTransform(target, b->GetAngle());
        }
        b->SetLinearVelocity(velocity);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (PhysicsBodyLink* link : links) {
        // A collider's own static body follows its transform and never drives it.
        if (link->rigidbody == nullptr || link->body->GetType() == b2_staticBody) {
            continue;
        }
        const b2Vec2 p = link->body->GetPosition();
        const float degrees = link->body->GetAngle() * kRadToDeg;
        // The comparison is exact on purpose: a body without a parent that kept the pose written
        // last is skipped, and its transform stays untouched.
        if (p.x == link->syncedPosition.x && p.y == link->syncedPosition.y &&
            degrees == link->syncedRotation) {
            continue;
        }
        Transform& transform = *link->transform;
        // Without a parent the local pose is the world pose, so the values written serve as the
        // synced pose directly. z is carried over in both branches.
        if (transform.parent() == nullptr) {
            transform.SetLocalPosition({p.x, p.y, transform.localPosition().z});
            transform.SetLocalRotation(degrees);
            link->syncedPosition = {p.x, p.y};
            link->syncedRotation = degrees;
        } else {
            transform.SetPositionAndRotation({p.x, p.y, transform.position().z}, degrees);
            // Read back what the hierarchy made of it, so rounding does not look like a move.
            const Pose pose = WorldPose(transform);
            link->syncedPosition = pose.position;
            link->syncedRotation = pose.rotation;
        }
    }
}

PhysicsWorld::PhysicsWorld(Engine&) : impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

// A dt of 0 or less does nothing at all: no sync and no delivery.
void PhysicsWorld::Step(float dt) {
    if (dt <= 0) {
        return;
    }
    {
        // The inner scope ends the hold before Deliver, so hooks run after Box2D has finished
        // stepping and the transforms are up to date.
        ContactTracker::Hold hold(impl->contacts);
        SyncTransforms();
        impl->CheckLayers();
        impl->PrepareFrozen();
        impl->world.Step(dt, kVelocityIterations, kPositionIterations);
        impl->RestoreFrozen();
        impl->WriteBack();
        // WriteBack moved transforms itself. Taking the count afterwards keeps those writes from
        // setting off a full sync next time.
        impl->syncedChanges = Transform::changeCount();
    }
    impl->contacts.Deliver();
}

// Compares one counter first, so calling it before each query is cheap while nothing has moved.
// Otherwise it works in two passes: bodies get their new poses, then colliders are checked for a
// new owner or a new place on their body.
void PhysicsWorld::SyncTransforms() {
    if (Transform::changeCount() == impl->syncedChanges) {
        return;
    }
    ContactTracker::Hold hold(impl->contacts);
    for (PhysicsBodyLink* link : impl->links) {
        const Pose pose = WorldPose(*link->transform);
        if (pose.position == link->syncedPosition && pose.rotation == link->syncedRotation) {
            continue;
        }
        b2Body& body = *link->body;
        body.SetTransform(ToB2(pose.position), pose.rotation * kDegToRad);
        link->syncedPosition = pose.position;
        link->syncedRotation = pose.rotation;
        if (body.GetType() != b2_staticBody) {
            body.SetAwake(true);
            continue;
        }
        // A disabled body has no broad-phase entries, so its fixtures have no box to ask for.
        if (!body.IsEnabled()) {
            continue;
        }
        WakeQuery wake;
        // Circles and polygons have a single child, so index 0 covers the whole fixture. The boxes
        // are those of the new position, since SetTransform has already run.
        for (b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext()) {
            impl->world.QueryAABB(&wake, fixture->GetAABB(0));
        }
    }
    auto& moved = impl->scratch;
    moved.clear();
    for (Collider2D* collider : impl->colliders) {
        // Reparenting tells nobody either: a collider whose parent changed, or that left the
        // subtree of its body, may belong to another body now.
        const Transform& transform = collider->transform();
        // The first test catches a new direct parent, the second an ancestor that was moved out
        // from under the body. If the owner turns out to be the same, the collider still goes
        // through the frame check below, as its place may have changed.
        if (transform.parent() != collider->attachParent ||
            (collider->attached != nullptr && !transform.IsChildOf(*collider->link->transform))) {
            collider->attachParent = transform.parent();
            if (impl->FindBody(*collider) != collider->attached) {
                moved.push_back(collider);
                continue;
            }
        }
        // A collider that moves along with its body keeps its frame, so ordinary motion rebuilds
        // nothing. A moved child object or a changed scale does.
        const Collider2D::Frame frame = impl->ComputeFrame(*collider, *collider->link);
        const Collider2D::Frame& built = collider->frame;
        auto near = [](float a, float b) { return std::fabs(a - b) <= kFrameTolerance; };
        if (!near(frame.position.x, built.position.x) || !near(frame.position.y, built.position.y) ||
            !near(frame.rotation, built.rotation) || !near(frame.scale.x, built.scale.x) ||
            !near(frame.scale.y, built.scale.y)) {
            RebuildCollider(*collider);
        }
    }
    // Moved after the walk, which they would disturb by leaving and re-entering the list.
    for (Collider2D* collider : moved) {
        impl->DetachCollider(*collider);
        impl->AttachCollider(*collider);
    }
    moved.clear();
    impl->syncedChanges = Transform::changeCount();
}

Vector2 PhysicsWorld::gravity() const {
    return FromB2(impl->world.GetGravity());
}

// Sleeping bodies are not integrated, so without waking they would ignore the new gravity.
void PhysicsWorld::SetGravity(Vector2 value) {
    impl->world.SetGravity(ToB2(value));
    for (PhysicsBodyLink* link : impl->links) {
        if (link->body->GetType() == b2_dynamicBody) {
            link->body->SetAwake(true);
        }
    }
}

bool PhysicsWorld::queriesHitTriggers() const {
    return impl->hitTriggers;
}
void PhysicsWorld::SetQueriesHitTriggers(bool value) {
    impl->hitTriggers = value;
}

// Layers outside 0 to 31 are ignored. Colliders are matched by the remembered layer; one whose
// object has changed layer since is refiltered by CheckLayers in the next step.
void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) {
        return;
    }
    impl->filter.Set(layerA, layerB, !ignore);
    for (Collider2D* collider : impl->colliders) {
        if (collider->filterLayer == layerA || collider->filterLayer == layerB) {
            impl->Refilter(*collider);
        }
    }
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) {
        return false;
    }
    return !impl->filter.Collides(layerA, layerB);
}

// Does nothing for a body already in the world. The stored velocities are the ones RemoveBody
// saved, so a body taken out and put back goes on moving.
void PhysicsWorld::AddBody(Rigidbody2D& body) {
    if (body.link.body != nullptr) {
        return;
    }
    ContactTracker::Hold hold(impl->contacts);
    Transform& transform = body.transform();
    const Pose pose = WorldPose(transform);
    b2BodyDef def;
    def.type = ToB2(body.type);
    def.position = ToB2(pose.position);
    def.angle = pose.rotation * kDegToRad;
    def.linearVelocity = ToB2(body.storedVelocity);
    def.angularVelocity = body.storedAngularVelocity * kDegToRad;
    def.gravityScale = body.gravity;
    def.fixedRotation = HasAny(body.constraintFlags, RigidbodyConstraints2D::FreezeRotation);
    def.enabled = body.isSimulated;
    body.link.body = impl->world.CreateBody(&def);
    body.link.transform = &transform;
    body.link.rigidbody = &body;
    body.link.syncedPosition = pose.position;
    body.link.syncedRotation = pose.rotation;
    impl->Register(body.link);
    // Comes after link.body is set, because attaching looks the owner up again through FindBody.
    impl->ClaimColliders(body.gameObject(), body, true);
    body.ApplyMass();
    BodyConstraintsChanged(body);
}

void PhysicsWorld::RemoveBody(Rigidbody2D& body) {
    b2Body* b = body.link.body;
    if (b == nullptr) {
        return;
    }
    ContactTracker::Hold hold(impl->contacts);
    // Has to be read before the colliders and the body are destroyed; the stored angular velocity
    // is in degrees, Box2D's in radians.
    body.storedVelocity = FromB2(b->GetLinearVelocity());
    body.storedAngularVelocity = b->GetAngularVelocity() * kRadToDeg;
    // Colliders that stay on move to the next body up (or their own static one); the others
    // are going off with the body and end their contacts now.
    auto& staying = impl->scratch;
    staying.clear();
    // Both branches take the collider off the body's list.
    while (!body.colliders.empty()) {
        Collider2D* collider = body.colliders.back();
        if (collider->isActiveAndEnabled() && collider->gameObject().activeInHierarchy()) {
            impl->DetachCollider(*collider);
            staying.push_back(collider);
        } else {
            RemoveCollider(*collider);
        }
    }
    if (body.frozenIndex >= 0) {
        SwapRemove(impl->frozen, body.frozenIndex,
                   [](Rigidbody2D& moved, int slot) { moved.frozenIndex = slot; });
    }
    impl->Unregister(body.link);
    // By now no collider refers to the body. DestroyBody frees remaining fixtures too, which would
    // leave their pointers dangling in the colliders.
    impl->world.DestroyBody(b);
    // Cleared before the staying colliders are attached, so that FindBody passes over this body
    // and looks further up.
    body.link.body = nullptr;
    body.link.transform = nullptr;
    for (Collider2D* collider : staying) {
        impl->AttachCollider(*collider);
    }
    staying.clear();
}

// Compares the wanted state with the listed one, so repeated calls are harmless. AddBody calls it
// once the body exists.
void PhysicsWorld::BodyConstraintsChanged(Rigidbody2D& body) {
    const bool listed = body.frozenIndex >= 0;
    const bool wanted =
        body.link.body != nullptr && HasAny(body.constraintFlags, RigidbodyConstraints2D::FreezePosition);
    if (wanted && !listed) {
        body.frozenIndex = static_cast<int>(impl->frozen.size());
        impl->frozen.push_back(&body);
    } else if (!wanted && listed) {
        SwapRemove(impl->frozen, body.frozenIndex,
                   [](Rigidbody2D& moved, int slot) { moved.frozenIndex = slot; });
    }
}

void PhysicsWorld::AddCollider(Collider2D& collider) {
    if (collider.link != nullptr) {
        return;
    }
    ContactTracker::Hold hold(impl->contacts);
    impl->AttachCollider(collider);
}

void PhysicsWorld::RemoveCollider(Collider2D& collider) {
    if (collider.link == nullptr) {
        return;
    }
    ContactTracker::Hold hold(impl->contacts);
    // Runs while the collider still has its link and fixtures; after DetachCollider they are gone.
    impl->contacts.Teardown(collider);
    impl->DetachCollider(collider);
}

// Replaces the fixtures on the same body and leaves the tracked pairs alone, for changes of shape
// or place.
void PhysicsWorld::RebuildCollider(Collider2D& collider) {
    if (collider.link == nullptr) {
        return;
    }
    ContactTracker::Hold hold(impl->contacts);
    impl->DestroyFixtures(collider);
    impl->BuildFixtures(collider);
}

// Unlike RebuildCollider, this ends the collider's contacts and looks up its body again. The outer
// hold spans removal and attachment, so they count as one change.
void PhysicsWorld::ResetCollider(Collider2D& collider) {
    if (collider.link == nullptr) {
        return;
    }
    ContactTracker::Hold hold(impl->contacts);
    RemoveCollider(collider);
    impl->AttachCollider(collider);
}

// Removal comes first, since it still works with the tracker's records of the collider; the
// tracker is told to forget it last.
void PhysicsWorld::Forget(Collider2D& collider) {
    RemoveCollider(collider);
    impl->contacts.Forget(collider);
}

void PhysicsWorld::Forget(Rigidbody2D& body) {
    RemoveBody(body);
    impl->contacts.Forget(body);
}

// Fixtures created directly through this world carry no collider unless user data is set, and the
// layer filter lets them collide with everything.
b2World& PhysicsWorld::box2d() {
    return impl->world;
}

} // namespace Platform
