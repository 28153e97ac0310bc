/*
 * Wraps ready-made samples as a clip, forcing channels into 1..2 and the rate to at least 1 so the
 * divisions below cannot hit zero.
 */
#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <utility>

namespace Platform {

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : clipName(std::move(name)), data(std::move(samples)), channelCount(std::clamp(channels, 1, 2)),
      sampleRate(std::max(1, frequency)) {
    // Five stereo samples make 2 frames; the fifth is cut.
    frames = data.size() / static_cast<std::size_t>(channelCount);
    data.resize(frames * static_cast<std::size_t>(channelCount));
}

float AudioClip::length() const {
    return static_cast<float>(static_cast<double>(frames) / sampleRate);
}

} // namespace Platform
