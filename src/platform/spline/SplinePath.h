#pragma once

#include "platform/math/Vector.h"

#include <cstddef>
#include <vector>

namespace Platform {

/// What a distance beyond the ends of a path means.
enum class EndOfPath {
    /// Wraps the distance modulo the length: past the end starts over at the first point.
    Loop,
    /// Ping-pongs: a distance in [L, 2L] runs back from the end to the start, and so on. On the
    /// way back the rotation faces the direction of travel (the tangent turned by 180 degrees).
    Reverse,
    /// Clamps the distance to [0, L].
    Stop,
};

/// A smooth path through a list of points: a centripetal Catmull-Rom spline (alpha 0.5), which
/// passes through every point and, unlike the uniform form, makes no loops or cusps between
/// points that are unevenly spaced. The curve lies in the xy plane; z is carried linearly from
/// point to point. Lengths and distances are measured in xy, in the units of the points.
///
/// An open path starts at the first point and ends at the last, heading along its first and last
/// chords there (the missing neighbour is mirrored). A closed path also runs from the last point
/// back to the first. Queries go by travelled distance, through an arc-length table (24 chords a
/// segment) built when the points are set.
/// A point repeated in a row is travelled once, so the curve does not stop and turn there.
/// No points: length 0, every point is the origin. One point: length 0, every point is that one.
class SplinePath {
public:
    SplinePath() = default;
    explicit SplinePath(std::vector<Vector3> points, bool closed = false);

    /// An open path from `from` to `to`: a straight line at even speed.
    static SplinePath Straight(Vector3 from, Vector3 to);

    void SetPoints(std::vector<Vector3> points, bool closed = false);
    const std::vector<Vector3>& points() const { return controlPoints; }
    bool closed() const { return isClosed; }
    float length() const { return totalLength; }

    Vector3 PointAtDistance(float distance, EndOfPath rule = EndOfPath::Stop) const;
    /// Z rotation of the direction of travel, in degrees: 0 along +x, counter-clockwise positive,
    /// in (-180, 180]. Where the curve has no direction it keeps the direction of the path just
    /// before; a path of length 0 gives 0.
    float RotationAtDistance(float distance, EndOfPath rule = EndOfPath::Stop) const;
    /// `t` in [0, 1] is a fraction of the length (clamped), not a curve parameter.
    Vector3 PointAtTime(float t) const;
    /// Travelled distance at which the path passes point `index` (0 for an index out of range).
    /// For a closed path the first point is at 0; it is reached again at `length()`.
    float DistanceOfPoint(std::size_t index) const;

private:
    /// Where on the curve a travelled distance lies.
    struct Location {
        std::size_t sample = 0;
        std::size_t segment = 0;
        float u = 0;
        bool backwards = false;
    };
    /// Cumulative length at one sample of one segment.
    struct Sample {
        std::size_t segment;
        float u;
        float distance;
        Vector2 point;
    };
    /// One piece between two consecutive points, as a cubic Hermite curve over u in [0, 1].
    struct Segment {
        Vector2 start;
        Vector2 end;
        Vector2 startTangent;
        Vector2 endTangent;
        float startZ;
        float endZ;
    };

    void Build();
    Vector3 Evaluate(std::size_t segment, float u) const;
    Vector2 Derivative(std::size_t segment, float u) const;
    float MapDistance(float distance, EndOfPath rule, bool& backwards) const;
    Location Locate(float distance, EndOfPath rule) const;
    /// Index of the last sample at or before `distance`.
    std::size_t SampleBefore(float distance) const;

    std::vector<Vector3> controlPoints;
    std::vector<Segment> segments;
    /// For each control point, the corner of the curve it lies on (repeats share one).
    std::vector<std::size_t> cornerOfPoint;
    std::vector<Sample> samples;
    float totalLength = 0;
    bool isClosed = false;
};

} // namespace Platform
