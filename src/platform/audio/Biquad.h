#pragma once

#include <algorithm>
#include <cmath>

namespace Platform {

/// A resonant low-pass filter (the common cookbook biquad), transposed direct form II. Plain
/// value: one per signal path and channel.
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    double z1 = 0, z2 = 0;

    /// `cutoff` in Hz, kept between 20 Hz and just below half the rate; `q` 0.707 is flat.
    void SetLowPass(double cutoff, double q, double sampleRate) {
        constexpr double kPi = 3.14159265358979323846;
        cutoff = std::clamp(cutoff, 20.0, 0.45 * sampleRate);
        q = std::max(0.1, q);
        const double w0 = 2.0 * kPi * cutoff / sampleRate;
        const double cosW = std::cos(w0);
        const double alpha = std::sin(w0) / (2.0 * q);
        const double a0 = 1.0 + alpha;
        b0 = (1.0 - cosW) * 0.5 / a0;
        b1 = (1.0 - cosW) / a0;
        b2 = b0;
        a1 = -2.0 * cosW / a0;
        a2 = (1.0 - alpha) / a0;
    }
    double Process(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

} // namespace Platform
