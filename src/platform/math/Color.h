/*
 * Holds a plain colour value with conversion from packed hex and blending; channels are stored as
 * given, and nothing enforces their range.
 */
#pragma once

#include <algorithm>
#include <cstdint>

namespace Platform {

/// Linear RGBA, each channel 0..1.
struct Color {
    // The defaults make opaque white.
    float r = 1;
    float g = 1;
    float b = 1;
    float a = 1;

    constexpr bool operator==(const Color&) const = default;

    /// 0xRRGGBBAA, e.g. 0xFF8000FF is opaque orange.
    static constexpr Color FromHex(std::uint32_t rgba) {
        // Dividing by 255 maps 0xFF to exactly 1; 0x80 becomes 128/255, about 0.502.
        return {static_cast<float>((rgba >> 24) & 0xFFu) / 255.0f,
                static_cast<float>((rgba >> 16) & 0xFFu) / 255.0f,
                static_cast<float>((rgba >> 8) & 0xFFu) / 255.0f, static_cast<float>(rgba & 0xFFu) / 255.0f};
    }

    /// t is clamped to [0, 1].
    static constexpr Color Lerp(Color from, Color to, float t) {
        // Without the clamp, t outside the range would extrapolate channels past both colours.
        t = std::clamp(t, 0.0f, 1.0f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }

    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
};

} // namespace Platform
