#pragma once

#include <cstddef>
#include <vector>

namespace Platform {

/// Tangents are slopes (value per unit of time); an infinite tangent makes the segment a step.
struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
};

/// A cubic Hermite curve through keyframes kept sorted by time. Outside the key range it holds the
/// first or last value; one key is a constant; no keys evaluate to 0.
class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys are sorted by time; keys with equal times keep their order.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    /// Straight line: both tangents are the slope.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    /// Flat tangents at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    float Evaluate(float time) const;

    /// Inserts in time order and returns the new index; -1 (and nothing added) when a key already
    /// sits at exactly that time.
    int AddKey(Keyframe key);
    int AddKey(float time, float value) { return AddKey(Keyframe{time, value}); }

    /// A copy with the last key moved to `time`, the others unchanged (stretches a countdown curve to
    /// a new duration). No keys: an empty copy.
    AnimationCurve WithLastKeyAt(float time) const;

    const std::vector<Keyframe>& keys() const { return keyframes; }
    std::size_t length() const { return keyframes.size(); }

private:
    std::vector<Keyframe> keyframes;
};

} // namespace Platform
