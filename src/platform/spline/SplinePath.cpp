#include "platform/spline/SplinePath.h"

#include "platform/math/Mathf.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Chords per segment in the arc-length table: enough that the table's length of a gentle curve
// is within a few millionths of the curve's, and a distance maps to a parameter smoothly.
constexpr int kSamplesPerSegment = 24;
// Centripetal knot spacing is the square root of the chord; the floor only guards the division.
constexpr float kMinimumKnot = 1e-4f;
// Squared xy distance under which two points are one, and a direction is none.
constexpr float kDegenerateSqr = 1e-12f;

float Knot(Vector2 a, Vector2 b) {
    return std::max(std::sqrt(Vector2::Distance(a, b)), kMinimumKnot);
}

float Angle(Vector2 direction) {
    return std::atan2(direction.y, direction.x) * Mathf::Rad2Deg;
}

/// Into (-180, 180].
float NormalizeAngle(float degrees) {
    while (degrees > 180.0f) {
        degrees -= 360.0f;
    }
    while (degrees <= -180.0f) {
        degrees += 360.0f;
    }
    return degrees;
}

} // namespace

SplinePath::SplinePath(std::vector<Vector3> points, bool closed) {
    SetPoints(std::move(points), closed);
}

SplinePath SplinePath::Straight(Vector3 from, Vector3 to) {
    return SplinePath({from, to}, false);
}

void SplinePath::SetPoints(std::vector<Vector3> points, bool closed) {
    controlPoints = std::move(points);
    isClosed = closed;
    Build();
}

void SplinePath::Build() {
    segments.clear();
    samples.clear();
    cornerOfPoint.clear();
    totalLength = 0;

    // A point repeated in a row (or a closed path's first point repeated at its end) would be a
    // segment of zero length where the curve stops and turns on the spot; it is travelled once.
    std::vector<Vector3> corners;
    corners.reserve(controlPoints.size());
    cornerOfPoint.reserve(controlPoints.size());
    for (const Vector3& point : controlPoints) {
        if (corners.empty() ||
            (ToVector2(point) - ToVector2(corners.back())).SqrMagnitude() > kDegenerateSqr) {
            corners.push_back(point);
        }
        cornerOfPoint.push_back(corners.size() - 1);
    }
    if (isClosed && corners.size() > 2 &&
        (ToVector2(corners.back()) - ToVector2(corners.front())).SqrMagnitude() <= kDegenerateSqr) {
        // The points that named the dropped corner keep its index, one past the last corner:
        // the closing segment's end, at the full length.
        corners.pop_back();
    }
    if (corners.size() < 2) {
        return;
    }
    const std::size_t count = corners.size();
    const std::size_t segmentCount = isClosed ? count : count - 1;
    auto at = [&](std::ptrdiff_t index) -> Vector2 {
        const auto size = static_cast<std::ptrdiff_t>(count);
        if (isClosed) {
            return ToVector2(corners[static_cast<std::size_t>(((index % size) + size) % size)]);
        }
        // Open ends get a neighbour mirrored through the end point, so the end tangent follows
        // the first (last) chord.
        if (index < 0) {
            return ToVector2(corners[0]) * 2.0f - ToVector2(corners[1]);
        }
        if (index >= size) {
            return ToVector2(corners[count - 1]) * 2.0f - ToVector2(corners[count - 2]);
        }
        return ToVector2(corners[static_cast<std::size_t>(index)]);
    };

    segments.reserve(segmentCount);
    for (std::size_t s = 0; s < segmentCount; ++s) {
        const auto i = static_cast<std::ptrdiff_t>(s);
        const Vector2 p0 = at(i - 1);
        const Vector2 p1 = at(i);
        const Vector2 p2 = at(i + 1);
        const Vector2 p3 = at(i + 2);
        Segment segment{p1, p2, {}, {}, corners[s].z, corners[(s + 1) % count].z};
        // Catmull-Rom tangents for non-uniform knots, rescaled to the segment's own [0, 1].
        const float t01 = Knot(p0, p1);
        const float t12 = Knot(p1, p2);
        const float t23 = Knot(p2, p3);
        const Vector2 m1 = (p1 - p0) / t01 - (p2 - p0) / (t01 + t12) + (p2 - p1) / t12;
        const Vector2 m2 = (p2 - p1) / t12 - (p3 - p1) / (t12 + t23) + (p3 - p2) / t23;
        segment.startTangent = m1 * t12;
        segment.endTangent = m2 * t12;
        segments.push_back(segment);
    }

    samples.reserve(segmentCount * kSamplesPerSegment + 1);
    samples.push_back({0, 0.0f, 0.0f, segments[0].start});
    Vector2 previous = segments[0].start;
    for (std::size_t s = 0; s < segmentCount; ++s) {
        for (int k = 1; k <= kSamplesPerSegment; ++k) {
            const float u = static_cast<float>(k) / kSamplesPerSegment;
            const Vector2 point = ToVector2(Evaluate(s, u));
            totalLength += Vector2::Distance(previous, point);
            samples.push_back({s, u, totalLength, point});
            previous = point;
        }
    }
}

Vector3 SplinePath::Evaluate(std::size_t segment, float u) const {
    const Segment& s = segments[segment];
    const float u2 = u * u;
    const float u3 = u2 * u;
    const Vector2 point = s.start * (2 * u3 - 3 * u2 + 1) + s.startTangent * (u3 - 2 * u2 + u) +
                          s.end * (-2 * u3 + 3 * u2) + s.endTangent * (u3 - u2);
    return {point.x, point.y, s.startZ + (s.endZ - s.startZ) * u};
}

Vector2 SplinePath::Derivative(std::size_t segment, float u) const {
    const Segment& s = segments[segment];
    const float u2 = u * u;
    return s.start * (6 * u2 - 6 * u) + s.startTangent * (3 * u2 - 4 * u + 1) + s.end * (-6 * u2 + 6 * u) +
           s.endTangent * (3 * u2 - 2 * u);
}

float SplinePath::MapDistance(float distance, EndOfPath rule, bool& backwards) const {
    backwards = false;
    const float length = totalLength;
    switch (rule) {
    case EndOfPath::Loop: {
        float wrapped = std::fmod(distance, length);
        if (wrapped < 0) {
            wrapped += length;
        }
        return wrapped >= length ? 0.0f : wrapped;
    }
    case EndOfPath::Reverse: {
        const float period = 2 * length;
        float wrapped = std::fmod(distance, period);
        if (wrapped < 0) {
            wrapped += period;
        }
        if (wrapped > length) {
            backwards = true;
            return std::max(0.0f, period - wrapped);
        }
        return wrapped;
    }
    case EndOfPath::Stop:
        break;
    }
    return std::clamp(distance, 0.0f, length);
}

std::size_t SplinePath::SampleBefore(float distance) const {
    auto after = std::upper_bound(samples.begin(), samples.end(), distance,
                                  [](float d, const Sample& sample) { return d < sample.distance; });
    const auto index = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, after - samples.begin() - 1));
    return std::min(index, samples.size() - 2);
}

SplinePath::Location SplinePath::Locate(float distance, EndOfPath rule) const {
    Location location;
    const float mapped = MapDistance(distance, rule, location.backwards);
    const std::size_t i = SampleBefore(mapped);
    const Sample& a = samples[i];
    const Sample& b = samples[i + 1];
    // The sample that ends one segment also starts the next.
    const float startU = a.segment == b.segment ? a.u : 0.0f;
    const float span = b.distance - a.distance;
    const float fraction = span > 0 ? std::clamp((mapped - a.distance) / span, 0.0f, 1.0f) : 0.0f;
    location.sample = i;
    location.segment = b.segment;
    location.u = startU + (b.u - startU) * fraction;
    if (fraction > 0 && fraction < 1) {
        // The speed along u changes within an interval too; one Newton step on the chord from the
        // sample keeps the travel even. The interval's ends stay exact (no correction there).
        const float travelled = Vector2::Distance(a.point, ToVector2(Evaluate(location.segment, location.u)));
        const float speed = Derivative(location.segment, location.u).Magnitude();
        if (speed > 0) {
            location.u = std::clamp(location.u + (mapped - a.distance - travelled) / speed, startU, b.u);
        }
    }
    return location;
}

Vector3 SplinePath::PointAtDistance(float distance, EndOfPath rule) const {
    if (controlPoints.empty()) {
        return Vector3::Zero();
    }
    if (totalLength <= 0 || !std::isfinite(distance)) {
        return controlPoints.front();
    }
    const Location location = Locate(distance, rule);
    return Evaluate(location.segment, location.u);
}

float SplinePath::RotationAtDistance(float distance, EndOfPath rule) const {
    if (totalLength <= 0 || !std::isfinite(distance)) {
        return 0;
    }
    const Location location = Locate(distance, rule);
    Vector2 direction = Derivative(location.segment, location.u);
    if (direction.SqrMagnitude() <= kDegenerateSqr) {
        // The curve stands still here: the direction of the table's chord through this point or
        // of the last one before it that has one; at the very start, the first one after it.
        direction = {};
        for (std::size_t j = location.sample + 1; j-- > 0 && direction.SqrMagnitude() <= kDegenerateSqr;) {
            direction = samples[j + 1].point - samples[j].point;
        }
        for (std::size_t j = location.sample + 1;
             j + 1 < samples.size() && direction.SqrMagnitude() <= kDegenerateSqr; ++j) {
            direction = samples[j + 1].point - samples[j].point;
        }
        if (direction.SqrMagnitude() <= kDegenerateSqr) {
            return 0;
        }
    }
    const float angle = Angle(direction);
    return NormalizeAngle(location.backwards ? angle + 180.0f : angle);
}

Vector3 SplinePath::PointAtTime(float t) const {
    return PointAtDistance(Mathf::Clamp01(t) * totalLength);
}

float SplinePath::DistanceOfPoint(std::size_t index) const {
    if (index >= cornerOfPoint.size() || segments.empty()) {
        return 0;
    }
    // Corner c is where segment c starts: sample c * kSamplesPerSegment.
    return samples[cornerOfPoint[index] * kSamplesPerSegment].distance;
}

} // namespace Platform
