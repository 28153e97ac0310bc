#pragma once

#include "platform/math/Vector.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RaycastHit2D.h"

#include <limits>
#include <span>

namespace Platform {

class Collider2D;

/// The physics world of the current engine (`Engine::Current().physics()`): settings, the layer
/// matrix and queries. Angles are degrees, distances world units. A `layerMask` selects the
/// layers of the colliders' objects (bit n: layer n). Triggers are hit unless
/// `queriesHitTriggers` is off.
///
/// Queries first push transforms moved since the last step to their bodies, so they see the
/// scene as it is now, and allocate nothing. The first-hit forms return the closest hit for
/// casts and any overlapping collider for overlaps; the NonAlloc forms fill the caller's buffer
/// (casts sorted by distance, one entry per collider) and return how many they wrote, at most
/// the buffer's size: with more hits than room, casts keep the closest ones. A cast with a zero
/// direction or a distance of 0 or less is an overlap test at the origin; hits there have
/// distance 0. An infinite distance is cut to `kMaxCastDistance`.
class Physics2D {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();
    static constexpr float kMaxCastDistance = 100000.0f;

    /// World units per second squared; (0, -9.81) unless set.
    static Vector2 gravity();
    static void SetGravity(Vector2 value);
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);

    /// Layer matrix: whether colliders on these two layers make contacts. Takes effect for
    /// contacts that exist already at the next step (those that end get their exit hooks then).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);

    /// Moves bodies to transforms moved by hand now instead of before the next step.
    static void SyncTransforms();

    static Collider2D* OverlapCircle(Vector2 point, float radius, int layerMask = LayerMask::kEverything);
    static int OverlapCircleNonAlloc(Vector2 point, float radius, std::span<Collider2D*> results,
                                     int layerMask = LayerMask::kEverything);
    static Collider2D* OverlapBox(Vector2 point, Vector2 size, float angle,
                                  int layerMask = LayerMask::kEverything);
    static int OverlapBoxNonAlloc(Vector2 point, Vector2 size, float angle, std::span<Collider2D*> results,
                                  int layerMask = LayerMask::kEverything);
    static Collider2D* OverlapPoint(Vector2 point, int layerMask = LayerMask::kEverything);

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                int layerMask = LayerMask::kEverything);
    static int RaycastNonAlloc(Vector2 origin, Vector2 direction, std::span<RaycastHit2D> results,
                               float distance = kInfinity, int layerMask = LayerMask::kEverything);
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction,
                                   float distance = kInfinity, int layerMask = LayerMask::kEverything);
    static int CircleCastNonAlloc(Vector2 origin, float radius, Vector2 direction,
                                  std::span<RaycastHit2D> results, float distance = kInfinity,
                                  int layerMask = LayerMask::kEverything);
    static RaycastHit2D BoxCast(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                                float distance = kInfinity, int layerMask = LayerMask::kEverything);
    static int BoxCastNonAlloc(Vector2 origin, Vector2 size, float angle, Vector2 direction,
                               std::span<RaycastHit2D> results, float distance = kInfinity,
                               int layerMask = LayerMask::kEverything);
};

} // namespace Platform
