#pragma once

#include <memory>
#include <string>

namespace Platform {

/// The core's side of a backend: the finished mix of every voice, group and snapshot.
class AudioStream {
public:
    /// Fills `frames` frames of interleaved stereo floats in -1..1. Thread-safe: a device calls
    /// it from its own audio thread.
    virtual void Render(float* interleavedStereo, int frames) = 0;

protected:
    ~AudioStream() = default;
};

/// Where the mix goes. The core mixes every voice itself; a backend only moves the result to a
/// device, or nowhere. Open and Close run on the main thread.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// Starts the output. A device backend then calls `stream.Render` from its own thread until
    /// `Close`. Gives the output's frame rate, or false with `error` saying why (no device).
    virtual bool Open(AudioStream& stream, int& sampleRate, std::string& error) = 0;
    /// After it returns, `Render` is never called again.
    virtual void Close() = 0;
    /// True when a device's clock pulls the mix. False: the core renders each frame's unscaled
    /// time itself and hands it to `Consume`, so playback advances with the game clock.
    virtual bool isDeviceClocked() const = 0;
    /// Headless backends only: one piece of the frame's mix, on the main thread.
    virtual void Consume(const float* /*interleavedStereo*/, int /*frames*/) {}
};

/// SDL_mixer on the default sound device (defined in platform_audio_sdl); it opens in `Open`.
std::unique_ptr<AudioBackend> CreateSdlAudioBackend();
/// No device: playback follows the game clock and the mix is measured, then dropped (defined in
/// platform_audio_null).
std::unique_ptr<AudioBackend> CreateNullAudioBackend();

} // namespace Platform
