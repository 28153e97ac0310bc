#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Platform {

namespace {

// About 23 ms a buffer at 44.1 kHz: short enough that a shot is heard on the frame it is fired.
constexpr int kDeviceFrames = 1024;

/// While it lives, the process's stderr goes nowhere. Without a sound card, alsa-lib prints a
/// screenful of its own errors on the way to failing; the one line our caller logs says it all.
class QuietStandardError {
public:
#if defined(__linux__)
    QuietStandardError() {
        std::fflush(stderr);
        saved = dup(STDERR_FILENO);
        const int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved >= 0 && sink >= 0) {
            dup2(sink, STDERR_FILENO);
        }
        if (sink >= 0) {
            close(sink);
        }
    }
    ~QuietStandardError() {
        if (saved >= 0) {
            std::fflush(stderr);
            dup2(saved, STDERR_FILENO);
            close(saved);
        }
    }

private:
    int saved = -1;
#endif
};

/// The mix reaches the device through SDL_mixer's music hook, which hands us the device buffer
/// on SDL's audio thread. The device is opened in stereo 32-bit float, so the core's buffer is
/// the device's; only the rate may differ, and the core mixes at the device's rate.
class SdlAudioBackend final : public AudioBackend {
public:
    ~SdlAudioBackend() override { Close(); }

    bool Open(AudioStream& stream, int& sampleRate, std::string& error) override {
        if (open) {
            Close();
        }
        int opened = -1;
        {
            const QuietStandardError quiet;
            if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
                error = SDL_GetError();
                return false;
            }
            opened = Mix_OpenAudioDevice(kAudioSampleRate, AUDIO_F32SYS, 2, kDeviceFrames, nullptr,
                                         SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        }
        if (opened != 0) {
            error = Mix_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        int frequency = 0;
        Uint16 format = 0;
        int channels = 0;
        if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || format != AUDIO_F32SYS || channels != 2) {
            error = "the sound device offers no stereo float output";
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        source = &stream;
        open = true;
        Mix_HookMusic(&SdlAudioBackend::Fill, this);
        sampleRate = frequency;
        return true;
    }

    void Close() override {
        if (!open) {
            return;
        }
        // Unhooking takes SDL's audio lock, so no callback is running once it returns.
        Mix_HookMusic(nullptr, nullptr);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        open = false;
        source = nullptr;
    }

    bool isDeviceClocked() const override { return true; }

private:
    static void SDLCALL Fill(void* self, Uint8* stream, int bytes) {
        auto* backend = static_cast<SdlAudioBackend*>(self);
        const int frames = bytes / static_cast<int>(2 * sizeof(float));
        // SDL allocates the buffer for floats in this format, so it is aligned for them.
        backend->source->Render(reinterpret_cast<float*>(stream), frames);
    }

    AudioStream* source = nullptr;
    bool open = false;
};

} // namespace

std::unique_ptr<AudioBackend> CreateSdlAudioBackend() {
    return std::make_unique<SdlAudioBackend>();
}

} // namespace Platform
