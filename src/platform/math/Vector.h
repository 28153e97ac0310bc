/*
 * Plain float vectors in two and three dimensions, passed and returned by value. Arithmetic works
 * on each component, and the compound operators are built on the binary ones, so the two forms
 * cannot disagree. Lengths run through one path: SqrMagnitude feeds Magnitude, which feeds
 * Normalized and Distance. What goes through std::sqrt is not constexpr; the rest is.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace Platform {

/// A 2-D vector in world units (or whatever the caller measures in).
struct Vector2 {
    float x = 0;
    float y = 0;

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }
    static constexpr Vector2 Up() { return {0, 1}; }
    static constexpr Vector2 Right() { return {1, 0}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    // s is used as given: under IEEE arithmetic a zero yields infinities or NaN, which is why
    // Normalized tests the length before it divides.
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    constexpr Vector2& operator*=(float s) { return *this = *this * s; }
    // Exact comparison: callers that need a tolerance compare Distance themselves.
    constexpr bool operator==(const Vector2&) const = default;

    // Needs no square root, so it suits comparisons against a squared limit: (3, 4) gives 25,
    // which is within a distance of 5 because 25 <= 5 * 5.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector in the same direction; a vector shorter than 1e-5 gives (0, 0).
    Vector2 Normalized() const {
        float length = Magnitude();
        // (3, 4) has length 5 and becomes (0.6, 0.8). The cut-off keeps a near-zero length from
        // being divided by.
        return length < 1e-5f ? Zero() : *this / length;
    }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
    /// t is clamped to [0, 1].
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) {
        // Without the clamp a t outside the range would run past the ends. From (0, 0) to (10,
        // 20), 0.25 gives (2.5, 5) and 1.5 gives (10, 20).
        t = std::clamp(t, 0.0f, 1.0f);
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
};

// Lets the scalar stand on the left; a member operator can only take it on the right.
constexpr Vector2 operator*(float s, Vector2 v) {
    return v * s;
}

struct Vector3 {
    float x = 0;
    float y = 0;
    float z = 0;

    static constexpr Vector3 Zero() { return {0, 0, 0}; }
    static constexpr Vector3 One() { return {1, 1, 1}; }
    static constexpr Vector3 Up() { return {0, 1, 0}; }
    static constexpr Vector3 Right() { return {1, 0, 0}; }
    static constexpr Vector3 Forward() { return {0, 0, 1}; }

    constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vector3& operator+=(Vector3 o) { return *this = *this + o; }
    constexpr Vector3& operator-=(Vector3 o) { return *this = *this - o; }
    constexpr Vector3& operator*=(float s) { return *this = *this * s; }
    // Exact on each component, as for Vector2, so a vector holding a NaN is not equal even to
    // itself.
    constexpr bool operator==(const Vector3&) const = default;

    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    /// Unit vector in the same direction; a vector shorter than 1e-5 gives (0, 0, 0).
    Vector3 Normalized() const {
        float length = Magnitude();
        return length < 1e-5f ? Zero() : *this / length;
    }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
    /// t is clamped to [0, 1].
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        // At t = 1 this computes a + (b - a), which rounding can leave slightly off b; do not test
        // for arrival with ==.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
};

constexpr Vector3 operator*(float s, Vector3 v) {
    return v * s;
}

constexpr Vector3 ToVector3(Vector2 v, float z = 0) {
    return {v.x, v.y, z};
}
/// Drops z.
constexpr Vector2 ToVector2(Vector3 v) {
    return {v.x, v.y};
}

} // namespace Platform
