#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace Platform {

/// The rate every synthesised clip is made at, in frames per second.
inline constexpr int kAudioSampleRate = 44100;

/// A sound in memory: interleaved float samples in -1..1, mono or stereo. Immutable once made and
/// shared as `std::shared_ptr<const AudioClip>` by the library, the sources that hold it and the
/// voices playing it, so it lives as long as anything still plays it.
class AudioClip {
public:
    /// `channels` is 1 or 2; a trailing partial frame is dropped.
    AudioClip(std::string name, std::vector<float> samples, int channels = 1,
              int frequency = kAudioSampleRate);

    const std::string& name() const { return clipName; }
    int channels() const { return channelCount; }
    /// Frames per second.
    int frequency() const { return sampleRate; }
    /// Samples per channel.
    std::size_t frameCount() const { return frames; }
    /// Seconds at pitch 1.
    float length() const;
    std::span<const float> samples() const { return data; }

private:
    std::string clipName;
    std::vector<float> data;
    int channelCount;
    int sampleRate;
    std::size_t frames;
};

} // namespace Platform
