/*
 * Builds sine clips in memory, so that audio tests need no sound files and can work out lengths
 * and levels by arithmetic. Each call returns a new clip, its length rounded to the nearest whole
 * frame.
 */
#pragma once

#include "platform/audio/AudioClip.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace AudioTest {

/// A mono sine clip of `seconds` at `frequency` and `amplitude`.
inline std::shared_ptr<const Platform::AudioClip> Sine(float seconds, float frequency = 440,
                                                       float amplitude = 0.5f) {
    const auto frames = static_cast<std::size_t>(std::llround(seconds * Platform::kAudioSampleRate));
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        // The phase comes from the index in double precision rather than from a running sum, so
        // rounding errors do not build up over a long clip.
        samples[i] =
            amplitude * static_cast<float>(std::sin(2.0 * 3.14159265358979323846 * frequency *
                                                    static_cast<double>(i) / Platform::kAudioSampleRate));
    }
    return std::make_shared<const Platform::AudioClip>("sine", std::move(samples), 1);
}

} // namespace AudioTest
