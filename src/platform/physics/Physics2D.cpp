/*
 * Answers overlap, ray and shape-cast questions against the current engine's Box2D world and
 * forwards its global settings. A query synchronises transforms, asks Box2D for fixtures near a
 * box or along a ray, and lets a collector filter them by layer and trigger flag before testing
 * them. Overlaps fill the caller's buffer in the order found, while casts go through `HitList`,
 * which sorts by distance. Several fixtures of one collider give one result. The single-result
 * forms pass a one-element buffer to the same helpers.
 */
#include "platform/physics/Physics2D.h"

#include "platform/physics/Box2DConversions.h"

#include "platform/physics/Collider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_distance.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

using Box2D::FromB2;
using Box2D::kDegToRad;
using Box2D::ToB2;

/// Smallest half extent a query box gets: Box2D cannot build thinner polygons.
constexpr float kMinExtent = b2_linearSlop;
/// Half size of the box searched for colliders under a point.
constexpr float kPointSlop = 1e-4f;

// Looked up on each call, so these functions follow whichever engine is current and need one to
// exist.
PhysicsWorld& World() {
    return Engine::Current().physics();
}


struct QueryFilter {
    int mask;
    bool hitTriggers;

    /// The fixture's collider when the query may report it.
    Collider2D* Accept(b2Fixture* fixture) const {
        auto* collider = reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
        // The layer is read from the object at query time and tested against the mask directly;
        // pairs set with `IgnoreLayerCollision` play no part here.
        if (collider == nullptr || (!hitTriggers && fixture->IsSensor()) ||
            !LayerMask::Contains(mask, collider->gameObject().layer())) {
            return nullptr;
        }
        return collider;
    }
};

QueryFilter MakeFilter(PhysicsWorld& world, int mask) {
    return {mask, world.queriesHitTriggers()};
}

/// Colliders overlapping a shape (or containing a point when `shape` is nullptr), each once.
class OverlapCollector final : public b2QueryCallback {
public:
    OverlapCollector(const b2Shape* queryShape, const b2Transform& queryXf, QueryFilter queryFilter,
                     std::span<Collider2D*> results)
        : shape(queryShape), xf(queryXf), filter(queryFilter), out(results) {}

    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D* collider = filter.Accept(fixture);
        // Searches just the filled part of `out`. A collider found there needs no further test,
        // while one whose first fixture missed is tried again with its next.
        if (collider == nullptr ||
            std::find(out.begin(), out.begin() + count, collider) != out.begin() + count) {
            return true;
        }
        // Box2D picks candidates by stored boxes that are larger than the shapes, so the shapes
        // themselves must still be tested.
        const bool overlaps = shape != nullptr ? b2TestOverlap(shape, 0, fixture->GetShape(), 0, xf,
                                                               fixture->GetBody()->GetTransform())
                                               : fixture->TestPoint(xf.p);
        if (overlaps) {
            out[count++] = collider;
        }
        // False ends the query once the buffer is full: with one slot, the first overlap makes
        // `count` 1, and 1 < 1 stops it. The result is whichever collider was visited first, not
        // the nearest.
        return count < static_cast<std::ptrdiff_t>(out.size());
    }

    std::ptrdiff_t count = 0;

private:
    const b2Shape* shape;
    b2Transform xf;
    QueryFilter filter;
    std::span<Collider2D*> out;
};

int Overlap(const b2Shape* shape, const b2Transform& xf, int mask, std::span<Collider2D*> out) {
    // `ReportFixture` writes before it compares the count, so an empty buffer must not get that
    // far.
    if (out.empty()) {
        return 0;
    }
    PhysicsWorld& world = World();
    world.SyncTransforms();
    b2AABB box;
    if (shape != nullptr) {
        shape->ComputeAABB(&box, xf, 0);
    } else {
        // A box 2e-4 wide gathers the candidates; `TestPoint` then decides with the exact point.
        box.lowerBound = xf.p - b2Vec2(kPointSlop, kPointSlop);
        box.upperBound = xf.p + b2Vec2(kPointSlop, kPointSlop);
    }
    OverlapCollector collector(shape, xf, MakeFilter(world, mask), out);
    world.box2d().QueryAABB(&collector, box);
    return static_cast<int>(collector.count);
}

/// The caller's buffer, kept sorted by distance with one entry per collider (its closest hit).
class HitList {
public:
    explicit HitList(std::span<RaycastHit2D> results) : out(results) {}

    // Ties keep their order of arrival. With room for three and A at 2, B at 5, a hit on B at 1
    // removes the old B, appends at index 1 and shifts A up: B 1, A 2. With room for two, a hit on
    // C at 3 replaces B, and one at 7 is dropped. The buffer must not be empty, because a full
    // list reads `out[count - 1]`; `Raycast` and `ShapeCast` return before that.
    void Offer(const RaycastHit2D& hit) {
        for (std::size_t i = 0; i < count; ++i) {
            if (out[i].collider == hit.collider) {
                if (out[i].distance <= hit.distance) {
                    return;
                }
                std::copy(out.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          out.begin() + static_cast<std::ptrdiff_t>(count),
                          out.begin() + static_cast<std::ptrdiff_t>(i));
                --count;
                break;
            }
        }
        std::size_t i;
        if (count < out.size()) {
            i = count++;
        } else if (hit.distance < out[count - 1].distance) {
            i = count - 1;
        } else {
            return;
        }
        while (i > 0 && out[i - 1].distance > hit.distance) {
            out[i] = out[i - 1];
            --i;
        }
        out[i] = hit;
    }

    std::size_t count = 0;
    std::span<RaycastHit2D> out;
};

/// A cast reduced to a unit direction and a finite length; `sweeps` is false for the overlap form.
struct CastPath {
    Vector2 direction;
    float length;
    bool sweeps;

    // Capping the distance keeps the end point finite. Direction (0, 4) with distance 3 becomes
    // (0, 1) with length 3. A direction that normalises to zero, or a distance of zero or less,
    // leaves just the test for overlaps at the start.
    CastPath(Vector2 rawDirection, float distance) {
        direction = rawDirection.Normalized();
        length = std::min(distance, Physics2D::kMaxCastDistance);
        sweeps = direction.SqrMagnitude() > 0 && length > 0;
    }
};

/// Colliders the origin lies in: hits at distance 0.
class StartInsideCollector final : public b2QueryCallback {
public:
    StartInsideCollector(b2Vec2 point, Vector2 hitNormal, QueryFilter queryFilter, HitList& list)
        : origin(point), normal(hitNormal), filter(queryFilter), hits(list) {}

    bool ReportFixture(b2Fixture* fixture) override {
        if (Collider2D* collider = filter.Accept(fixture);
            collider != nullptr && fixture->TestPoint(origin)) {
            // No surface was crossed, so the origin serves as the hit point and the normal faces
            // back along the cast.
            hits.Offer({collider, FromB2(origin), normal, 0, 0});
        }
        return true;
    }

private:
    b2Vec2 origin;
    Vector2 normal;
    QueryFilter filter;
    HitList& hits;
};

class RayCollector final : public b2RayCastCallback {
public:
    RayCollector(float rayLength, QueryFilter queryFilter, HitList& list)
        : length(rayLength), filter(queryFilter), hits(list) {}

    // The return value steers Box2D: -1 skips the fixture, a fraction shortens the ray to that
    // point, and 1 keeps its full length. Fixtures arrive in no fixed order, hence the sorting in
    // `hits`. Fraction 0.25 on a ray of length 10 gives distance 2.5.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider2D* collider = filter.Accept(fixture);
        if (collider == nullptr) {
            return -1; // ignore this fixture and go on
        }
        hits.Offer({collider, FromB2(point), FromB2(normal), fraction * length, fraction});
        // With room for one hit only the closest matters: clip the ray there.
        return hits.out.size() == 1 ? fraction : 1;
    }

private:
    float length;
    QueryFilter filter;
    HitList& hits;
};

int Raycast(Vector2 origin, Vector2 direction, float distance, int mask, std::span<RaycastHit2D> out) {
    if (out.empty()) {
        return 0;
    }
    PhysicsWorld& world = World();
    world.SyncTransforms();
    const QueryFilter filter = MakeFilter(world, mask);
    const CastPath path(direction, distance);
    HitList hits(out);
    // Box2D's rays do not see the shape they start in.
    StartInsideCollector inside(ToB2(origin), -path.direction, filter, hits);
    b2AABB box;
    box.lowerBound = ToB2(origin) - b2Vec2(kPointSlop, kPointSlop);
    box.upperBound = ToB2(origin) + b2Vec2(kPointSlop, kPointSlop);
    world.box2d().QueryAABB(&inside, box);
    // A hit at distance 0 cannot be beaten, so a one-slot buffer is finished. Without `sweeps` the
    // ray's ends may coincide, which Box2D does not accept.
    if (path.sweeps && !(out.size() == 1 && hits.count == 1)) {
        RayCollector ray(path.length, filter, hits);
        world.box2d().RayCast(&ray, ToB2(origin), ToB2(origin + path.direction * path.length));
    }
    return static_cast<int>(hits.count);
}

/// Shape cast against each candidate: an overlap at the start is a hit at distance 0, otherwise
/// b2ShapeCast finds where the moving shape first touches.
class ShapeCastCollector final : public b2QueryCallback {
public:
    ShapeCastCollector(const b2Shape& castShape, const b2Transform& start, const CastPath& castPath,
                       QueryFilter queryFilter, HitList& list)
        : shape(castShape), xf(start), path(castPath), filter(queryFilter), hits(list) {}

    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D* collider = filter.Accept(fixture);
        if (collider == nullptr) {
            return true;
        }
        const b2Transform& other = fixture->GetBody()->GetTransform();
        // `b2ShapeCast` is meant for shapes that start apart, so overlaps are settled first.
        if (b2TestOverlap(&shape, 0, fixture->GetShape(), 0, xf, other)) {
            hits.Offer({collider, FromB2(xf.p), -path.direction, 0, 0});
            return true;
        }
        if (!path.sweeps) {
            return true;
        }
        b2ShapeCastInput input;
        // The fixture is the resting proxy A and the cast shape the moving proxy B, so
        // `translationB` is the whole path. `lambda` is the share covered before the touch: 0.5 on
        // a length of 8 gives distance 4.
        input.proxyA.Set(fixture->GetShape(), 0);
        input.proxyB.Set(&shape, 0);
        input.transformA = other;
        input.transformB = xf;
        input.translationB = ToB2(path.direction * path.length);
        b2ShapeCastOutput output;
        if (b2ShapeCast(&output, &input)) {
            hits.Offer({collider, FromB2(output.point), FromB2(output.normal), output.lambda * path.length,
                        output.lambda});
        }
        // Goes on after a hit, since candidates are not ordered by distance and a nearer one may
        // follow.
        return true;
    }

private:
    const b2Shape& shape;
    b2Transform xf;
    const CastPath& path;
    QueryFilter filter;
    HitList& hits;
};

int ShapeCast(const b2Shape& shape, const b2Transform& xf, Vector2 direction, float distance, int mask,
              std::span<RaycastHit2D> out) {
    if (out.empty()) {
        return 0;
    }
    PhysicsWorld& world = World();
    world.SyncTransforms();
    const CastPath path(direction, distance);
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    if (path.sweeps) {
        // The shape slides without turning, so a box around its start and end covers the positions
        // between. A circle of radius 1 going from x 0 to 5 spans -1 to 1 and 4 to 6, combined -1
        // to 6.
        b2Transform end = xf;
        end.p += ToB2(path.direction * path.length);
        b2AABB endBox;
        shape.ComputeAABB(&endBox, end, 0);
        box.Combine(endBox);
    }
    HitList hits(out);
    // The collector keeps references to `shape`, `path` and `hits`, which must outlive the query.
    ShapeCastCollector collector(shape, xf, path, MakeFilter(world, mask), hits);
    world.box2d().QueryAABB(&collector, box);
    return static_cast<int>(hits.count);
}

// A negative radius counts as 0, which leaves a single point.
b2CircleShape Circle(float radius) {
    b2CircleShape shape;
    shape.m_radius = std::max(radius, 0.0f);
    return shape;
}

// Takes the full width and height and ignores their signs: (4, -2) gives half extents 2 and 1. A
// zero side is raised to `kMinExtent`.
b2PolygonShape Box(Vector2 size) {
    b2PolygonShape shape;
    shape.SetAsBox(std::max(std::fabs(size.x) * 0.5f, kMinExtent),
                   std::max(std::fabs(size.y) * 0.5f, kMinExtent));
    return shape;
}

b2Transform Place(Vector2 point, float degrees) {
    return b2Transform(ToB2(point), b2Rot(degrees * kDegToRad));
}

} // namespace

Vector2 Physics2D::gravity() {
    return World().gravity();
}
void Physics2D::SetGravity(Vector2 value) {
    World().SetGravity(value);
}
bool Physics2D::queriesHitTriggers() {
    return World().queriesHitTriggers();
}
void Physics2D::SetQueriesHitTriggers(bool value) {
    World().SetQueriesHitTriggers(value);
}

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    World().IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) {
    return World().GetIgnoreLayerCollision(layerA, layerB);
}

void Physics2D::SyncTransforms() {
    World().SyncTransforms();
}

Collider2D* Physics2D::OverlapCircle(Vector2 point, float radius, int layerMask) {
    Collider2D* found = nullptr;
    OverlapCircleNonAlloc(point, radius, std::span<Collider2D*>(&found, 1), layerMask);
    return found;
}

int Physics2D::OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results,
                                     int layerMask) {
    const b2CircleShape shape = Circle(radius);
    return Overlap(&shape, Place(point, 0), layerMask, results);
}

Collider2D* Physics2D::OverlapBox(Vector2 point, Vector2 size, float angle, int layerMask) {
    Collider2D* found = nullptr;
    OverlapBoxNonAlloc(point, size, angle, std::span<Collider2D*>(&found, 1), layerMask);
    return found;
}

int Physics2D::OverlapBoxNonAlloc(Vector2 point, Vector2 size, float angle, std::span<Collider2D*> results,
                                  int layerMask) {
    const b2PolygonShape shape = Box(size);
    return Overlap(&shape, Place(point, angle), layerMask, results);
}

Collider2D* Physics2D::OverlapPoint(Vector2 point, int layerMask) {
    Collider2D* found = nullptr;
    // A null shape selects the point test; the transform then carries just the position.
    Overlap(nullptr, Place(point, 0), layerMask, std::span<Collider2D*>(&found, 1));
    return found;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int layerMask) {
    RaycastHit2D hit;
    // The qualifier is needed because a plain `Raycast` would find this class's own member first.
    // The one-slot buffer lets the ray be clipped at each hit; without a hit, the
    // default-constructed `hit` is returned.
    Platform::Raycast(origin, direction, distance, layerMask, std::span<RaycastHit2D>(&hit, 1));
    return hit;
}

int Physics2D::RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                               float distance, int layerMask) {
    return Platform::Raycast(origin, direction, distance, layerMask, results);
}

RaycastHit2D Physics2D::CircleCast(Vector2 origin, float radius, Vector2 direction, float distance,
                                   int layerMask) {
    RaycastHit2D hit;
    CircleCastNonAlloc(origin, radius, direction, std::span<RaycastHit2D>(&hit, 1), distance, layerMask);
    return hit;
}

int Physics2D::CircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction,
                                  std::span<RaycastHit2D> results, float distance, int layerMask) {
    const b2CircleShape shape = Circle(radius);
    return ShapeCast(shape, Place(origin, 0), direction, distance, layerMask, results);
}

RaycastHit2D Physics2D::BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction, float distance,
                                int layerMask) {
    RaycastHit2D hit;
    // One slot is enough for the closest hit, because `HitList` replaces it whenever a nearer one
    // is offered.
    BoxCastNonAlloc(origin, size, angle, direction, std::span<RaycastHit2D>(&hit, 1), distance, layerMask);
    return hit;
}

int Physics2D::BoxCastNonAlloc(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                               std::span<RaycastHit2D> results, float distance, int layerMask) {
    const b2PolygonShape shape = Box(size);
    // The box keeps `angle` for the whole cast; just its position moves.
    return ShapeCast(shape, Place(origin, angle), direction, distance, layerMask, results);
}

} // namespace Platform
