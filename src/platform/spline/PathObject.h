#pragma once

#include "platform/scene/Component.h"
#include "platform/spline/SplinePath.h"

#include <vector>

namespace Platform {

/// A path carried by a scene object: its points are in the object's local space, so the path
/// moves, turns and scales with the object. World values are computed from the transform at the
/// time of the query.
class PathObject : public Component {
public:
    PathObject() = default;
    explicit PathObject(SplinePath localPath) : local(std::move(localPath)) {}

    const SplinePath& path() const { return local; }
    void SetPath(SplinePath localPath) { local = std::move(localPath); }
    void SetPoints(std::vector<Vector3> localPoints, bool closed = false) {
        local.SetPoints(std::move(localPoints), closed);
    }

    /// `distance` is travelled along the local path, in local units.
    Vector3 WorldPointAtDistance(float distance, EndOfPath rule = EndOfPath::Stop) const;
    /// The local path's direction plus the object's world rotation (exact under a uniform, positive
    /// scale).
    float WorldRotationAtDistance(float distance, EndOfPath rule = EndOfPath::Stop) const;
    /// A path through the control points in world space, e.g. for `Tween::MoveAlongPath`.
    SplinePath ToWorldPath() const;

private:
    SplinePath local;
};

} // namespace Platform
