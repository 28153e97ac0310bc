/*
 * Provides stateless interpolation, stepping and wrapping helpers. Clamp01 bounds the
 * interpolation factors, Sign gives scalar steps their direction, and PingPong folds the result of
 * Repeat.
 */
#include "platform/math/Mathf.h"

#include <cmath>
#include <limits>

namespace Platform {

float Mathf::Clamp(float value, float lo, float hi) {
    if (value < lo) {
        return lo;
    }
    if (value > hi) {
        return hi;
    }
    return value;
}

int Mathf::Clamp(int value, int lo, int hi) {
    if (value < lo) {
        return lo;
    }
    if (value > hi) {
        return hi;
    }
    return value;
}

float Mathf::Clamp01(float value) {
    return Clamp(value, 0.0f, 1.0f);
}

float Mathf::Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

float Mathf::LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float Mathf::InverseLerp(float a, float b, float value) {
    // Equal ends would divide by zero. Reversed ends work: a = 10, b = 0 and value 7.5 give 0.25.
    if (a == b) {
        return 0.0f;
    }
    return Clamp01((value - a) / (b - a));
}

float Mathf::SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    // The polynomial has zero slope at 0 and 1; t = 0.25 becomes 0.15625.
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

float Mathf::MoveTowards(float current, float target, float maxDelta) {
    // Returning target itself makes arrival exact, with no rounding left over from the addition.
    if (std::fabs(target - current) <= maxDelta) {
        return target;
    }
    return current + Sign(target - current) * maxDelta;
}

Vector2 Mathf::MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 toTarget = target - current;
    float sqrDistance = toTarget.SqrMagnitude();
    // Comparing squares leaves the root for actual moves. The sign check is needed because
    // squaring would hide a negative delta, and the zero test prevents dividing by a zero length.
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

Vector3 Mathf::MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
    Vector3 toTarget = target - current;
    float sqrDistance = toTarget.SqrMagnitude();
    if (sqrDistance == 0.0f ||
        (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + toTarget / std::sqrt(sqrDistance) * maxDistanceDelta;
}

bool Mathf::Approximately(float a, float b) {
    // The absolute floor keeps values that are both essentially zero equal.
    float tolerance =
        std::fmax(1e-6f * std::fmax(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::min() * 8.0f);
    return std::fabs(b - a) < tolerance;
}

float Mathf::Sign(float value) {
    return value >= 0.0f ? 1.0f : -1.0f;
}

float Mathf::Repeat(float t, float length) {
    // The negated comparison also sends a NaN length to 0.
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    // Floating-point error can land exactly on length; the clamp keeps the result inside.
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float Mathf::PingPong(float t, float length) {
    if (!(length > 0.0f)) {
        return 0.0f;
    }
    // One period covers the way up and the way back: with length 3, t = 4 stays 4 and gives 3 - |4
    // - 3| = 2.
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

} // namespace Platform
