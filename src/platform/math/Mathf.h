#pragma once

#include "platform/math/Vector.h"

namespace Platform {

/// Scalar helpers with the usual game-engine conventions (clamped interpolation, Sign(0) == 1).
class Mathf {
public:
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;

    /// lo wins when lo > hi.
    static float Clamp(float value, float lo, float hi);
    static int Clamp(int value, int lo, int hi);
    static float Clamp01(float value);

    /// t is clamped to [0, 1].
    static float Lerp(float a, float b, float t);
    static float LerpUnclamped(float a, float b, float t);
    /// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
    static float InverseLerp(float a, float b, float value);
    /// Hermite ease between from and to; t is clamped to [0, 1].
    static float SmoothStep(float from, float to, float t);

    /// Steps current towards target by at most maxDelta without overshooting; a negative maxDelta
    /// moves away.
    static float MoveTowards(float current, float target, float maxDelta);
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta);
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta);

    /// Equal within a relative tolerance of 1e-6 (and a tiny absolute one near zero).
    static bool Approximately(float a, float b);
    /// 1 for zero and positive values, -1 for negative ones.
    static float Sign(float value);

    /// Wraps t into 0..length (length itself only through rounding); 0 when length <= 0.
    static float Repeat(float t, float length);
    /// Goes 0 -> length -> 0 as t grows; 0 when length <= 0.
    static float PingPong(float t, float length);
};

} // namespace Platform
