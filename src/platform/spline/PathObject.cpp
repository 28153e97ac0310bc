/*
 * Distance queries run on the local spline and then apply the object's transform to the result,
 * while ToWorldPath transforms the control points and builds a new spline from them, whose lengths
 * are therefore in world units.
 */
#include "platform/spline/PathObject.h"

#include "platform/scene/Transform.h"

namespace Platform {

Vector3 PathObject::WorldPointAtDistance(float distance, EndOfPath rule) const {
    return transform().TransformPoint(local.PointAtDistance(distance, rule));
}

float PathObject::WorldRotationAtDistance(float distance, EndOfPath rule) const {
    return transform().rotation() + local.RotationAtDistance(distance, rule);
}

SplinePath PathObject::ToWorldPath() const {
    std::vector<Vector3> world;
    world.reserve(local.points().size());
    for (const Vector3& point : local.points()) {
        world.push_back(transform().TransformPoint(point));
    }
    return SplinePath(std::move(world), local.closed());
}

} // namespace Platform
