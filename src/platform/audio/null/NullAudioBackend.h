#pragma once

#include "platform/audio/AudioBackend.h"

#include <cstdint>

namespace Platform {

/// Headless output: playback follows the game clock (the audio system renders each frame's
/// unscaled time) and the mix is measured, then dropped, so a headless run can tell that it made
/// sound without a device.
class NullAudioBackend final : public AudioBackend {
public:
    bool Open(AudioStream& stream, int& sampleRate, std::string& error) override;
    void Close() override {}
    bool isDeviceClocked() const override { return false; }
    void Consume(const float* interleavedStereo, int frames) override;

    std::uint64_t consumedFrames() const { return frames; }
    /// The largest magnitude of any sample so far.
    float peak() const { return largest; }

private:
    std::uint64_t frames = 0;
    float largest = 0;
};

} // namespace Platform
