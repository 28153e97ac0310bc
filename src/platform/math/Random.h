#pragma once

#include <cstdint>

#include "platform/math/Vector.h"

namespace Platform {

/// The one random source of the process: a PCG32 engine with our own mapping to ranges, so a seed
/// gives the same sequence on every compiler and platform. Not thread-safe; game code draws from
/// the main thread only. Until InitState is called the engine runs from seed 0.
class Random {
public:
    static void InitState(std::uint32_t seed);

    /// Uniform in [0, 1], both ends included (a grid of 2^24 steps).
    static float Value();
    /// Uniform in [min, max], both ends included; the order of the bounds does not matter.
    static float Range(float min, float max);
    /// Uniform in [min, max): the upper bound is excluded; min when max <= min.
    static int Range(int min, int max);
    /// Uniform in [min, max], both ends included; min when max < min.
    static int RangeInclusive(int min, int max);
    /// Uniform over the disc of radius 1 (boundary included).
    static Vector2 InsideUnitCircle();

    /// The raw 32-bit draw, for callers that build their own mapping.
    static std::uint32_t NextUInt();
};

} // namespace Platform
