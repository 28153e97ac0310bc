/*
 * Builds keyframe curves and samples them by cubic Hermite interpolation. The constructor, AddKey
 * and WithLastKeyAt leave the keys in time order, and Evaluate relies on that order for its end
 * checks and its binary search.
 */
#include "platform/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Platform {

namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Equal times collapse to the start key alone, so the end value is dropped and no zero-length
// segment arises.
AnimationCurve TwoKeys(Keyframe start, Keyframe end) {
    if (start.time == end.time) {
        return AnimationCurve({start});
    }
    return AnimationCurve({start, end});
}

} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keyframes(std::move(keys)) {
    std::stable_sort(keyframes.begin(), keyframes.end(), EarlierThan);
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return TwoKeys({timeStart, value}, {timeEnd, value});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Checked before the slope is computed, because the division below needs a non-zero time span.
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, valueStart}});
    }
    float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return TwoKeys({timeStart, valueStart, 0, slope}, {timeEnd, valueEnd, slope, 0});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe{timeStart, valueStart}});
    }
    return TwoKeys({timeStart, valueStart}, {timeEnd, valueEnd});
}

float AnimationCurve::Evaluate(float time) const {
    if (keyframes.empty()) {
        return 0.0f;
    }
    if (time <= keyframes.front().time) {
        return keyframes.front().value;
    }
    if (time >= keyframes.back().time) {
        return keyframes.back().value;
    }
    // First key strictly after `time`; it exists and is not the first key after the checks above.
    auto next = std::upper_bound(keyframes.begin(), keyframes.end(), Keyframe{time, 0}, EarlierThan);
    const Keyframe& k1 = *next;
    const Keyframe& k0 = *(next - 1);
    float dt = k1.time - k0.time;
    // The negated test also catches a NaN span, which must not reach the division.
    if (!(dt > 0.0f)) {
        return k1.value;
    }
    // A step holds k0's value until time reaches k1, where upper_bound moves on to the next
    // segment. Infinite slopes would otherwise turn the sum below into infinity or NaN.
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) {
        return k0.value;
    }
    // s runs from 0 to 1 across the segment, so the slopes are multiplied by dt to match. With
    // flat keys (0, 0) and (2, 10), time 0.5 gives s = 0.25 and 1.5625; with both slopes at 5 it
    // gives 2.5.
    float s = (time - k0.time) / dt;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2 * s3 - 3 * s2 + 1;
    float h10 = s3 - 2 * s2 + s;
    float h01 = -2 * s3 + 3 * s2;
    float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(Keyframe key) {
    // The first key not earlier than the new one is both the insertion point and the place where
    // an equal time would show up.
    auto at = std::lower_bound(keyframes.begin(), keyframes.end(), key, EarlierThan);
    if (at != keyframes.end() && at->time == key.time) {
        return -1;
    }
    at = keyframes.insert(at, key);
    return static_cast<int>(at - keyframes.begin());
}

AnimationCurve AnimationCurve::WithLastKeyAt(float time) const {
    AnimationCurve copy = *this;
    if (!copy.keyframes.empty()) {
        copy.keyframes.back().time = time;
        // Moving the last key before others must still leave a sorted curve.
        std::stable_sort(copy.keyframes.begin(), copy.keyframes.end(), EarlierThan);
    }
    return copy;
}

} // namespace Platform
