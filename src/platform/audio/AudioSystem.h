#pragma once

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/Biquad.h"
#include "platform/scene/Engine.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Platform {

class AudioClip;

/// What a voice plays and how: the settings of an `AudioSource`.
struct AudioVoiceSettings {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1;
    /// Playback rate: 2 plays an octave up in half the time; below 0 counts as 0.
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    AudioGroup group = AudioGroup::Effects;
    /// Keeps playing through the global pause (interface sounds over a paused game).
    bool ignoreListenerPause = false;
};

/// The engine's sound: every voice, the mixer, the global pause and the backend that takes the
/// mix. Voices are mixed here into a float buffer whichever backend runs. With a device, its
/// thread pulls the mix (`Render`); otherwise each frame renders that frame's unscaled time, so
/// headless playback advances exactly with the game clock. Stopping, pausing and resuming fade
/// over a few milliseconds instead of clicking; a clip that opens from silence starts at full
/// volume so its attack stays sharp, one that does not (a loop) ramps in.
///
/// Game code uses `AudioSource`, `AudioListener` and `mixer()`. Everything is main thread except
/// `Render` and `renderedFrames`.
class AudioSystem final : public EngineService, public AudioStream {
public:
    explicit AudioSystem(Engine& engine);
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;
    ~AudioSystem() override;

    /// Hands the mix to `backend` (nullptr: none; playback follows the frame clock silently) and
    /// closes the one before. When it does not open, one line goes to the log, `backendError`
    /// says why, and playback goes on as without a backend.
    bool UseBackend(std::unique_ptr<AudioBackend> backend);
    const std::string& backendError() const { return lastBackendError; }
    bool isDeviceClocked() const { return deviceClocked; }
    /// Frames per second of the output.
    int sampleRate() const;

    AudioMixer& mixer() { return audioMixer; }
    /// Freezes every voice that does not ignore the listener pause; `isPlaying` stays true.
    void SetPaused(bool paused);
    bool paused() const;

    void Render(float* interleavedStereo, int frames) override;
    /// Output frames mixed so far, from any thread.
    std::uint64_t renderedFrames() const { return framesRendered.load(std::memory_order_relaxed); }

    // The source side (`AudioSource`). A voice is a slot that keeps its number until released.
    int CreateVoice();
    void ReleaseVoice(int voice);
    /// Starts `startSeconds` into the clip.
    void PlayVoice(int voice, const AudioVoiceSettings& settings, double startSeconds = 0);
    /// Changes volume, pitch and the rest while the voice keeps its place in the clip.
    void UpdateVoice(int voice, const AudioVoiceSettings& settings);
    /// Also fades out the one-shots started on this voice.
    void StopVoice(int voice);
    void PauseVoice(int voice, bool paused);
    /// Started and not stopped, paused or finished.
    bool IsVoicePlaying(int voice) const;
    /// Seconds into the clip.
    double VoiceTime(int voice) const;
    /// False, and nothing changes, when the voice is stopped.
    bool SetVoiceTime(int voice, double seconds);
    /// Plays `settings.clip` once beside the voice, at `volumeScale` times its volume.
    void PlayOneShot(int owner, const AudioVoiceSettings& settings, float volumeScale);
    /// Voices that are sounding or waiting to, one-shots and fades included.
    int activeVoiceCount() const;

private:
    struct Voice {
        AudioVoiceSettings settings;
        /// Frames into the clip.
        double position = 0;
        /// Ramped towards the voice's volume, one small step a frame.
        float gain = 0;
        float volumeScale = 1;
        /// The source voice a one-shot belongs to, or -1.
        int owner = -1;
        bool used = false;
        bool playing = false;
        bool paused = false;
        /// One-shots and fades: released once they end.
        bool transient = false;
        /// Fading to silence, then ends.
        bool fading = false;
    };
    struct Bus {
        float gain = 1;
        float cutoff = 0;
        Biquad left;
        Biquad right;
    };

    void OnFrame();
    void RenderBlock(float* out, int frames);
    /// Every playing voice into its group's bus (voiceMutex held); the voices advance.
    void MixVoices(int frames);
    void MixVoice(Voice& voice, float* bus, int frames);
    int AllocateVoice();
    /// A copy of `voice` that fades out on its own, so cutting it off does not click.
    void SpawnFade(Voice voice);
    Voice* Find(int voice);
    const Voice* Find(int voice) const;
    float TargetGain(const Voice& voice) const;
    static bool StartsQuiet(const Voice& voice);

    Engine& hostEngine;
    std::uint32_t frameCallback = 0;
    AudioMixer audioMixer;
    std::unique_ptr<AudioBackend> output;
    std::string lastBackendError;
    bool deviceClocked = false;
    double clockSeconds = 0;
    std::int64_t clockFrames = 0;
    std::vector<float> frameScratch;
    std::vector<std::shared_ptr<const AudioClip>> releasedClips;

    // Shared with the device thread: everything below is read and written under `voiceMutex`.
    mutable std::mutex voiceMutex;
    int outputRate;
    bool listenerPaused = false;
    std::vector<Voice> voices;
    std::vector<int> freeVoices;
    std::array<AudioGroupMix, kAudioGroupCount> groupMix{};
    std::array<Bus, kAudioGroupCount> buses{};
    std::vector<float> busScratch;
    std::atomic<std::uint64_t> framesRendered{0};
};

} // namespace Platform
