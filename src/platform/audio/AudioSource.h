#pragma once

#include "platform/audio/AudioSystem.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Platform {

class AudioClip;

/// Plays clips on its object. Settings changed while playing apply at once (a new clip stops
/// the old one). Playing needs the component enabled and its object active; switching either
/// off stops it, one-shots included. Time is in seconds of the clip, so at pitch 2 it runs
/// twice as fast as real time.
class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    void OnDisable() override;

    const std::shared_ptr<const AudioClip>& clip() const { return settings.clip; }
    void SetClip(std::shared_ptr<const AudioClip> clip);
    bool loop() const { return settings.loop; }
    void SetLoop(bool loop);
    float volume() const { return settings.volume; }
    /// 0..1.
    void SetVolume(float volume);
    float pitch() const { return settings.pitch; }
    /// The playback rate, 0..3: 2 plays an octave up in half the time.
    void SetPitch(float pitch);
    bool mute() const { return settings.mute; }
    /// Keeps playing, silently.
    void SetMute(bool mute);
    AudioGroup outputGroup() const { return settings.group; }
    void SetOutputGroup(AudioGroup group);
    bool ignoreListenerPause() const { return settings.ignoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore);

    /// Plays the clip from its start, or from the time set while stopped (restarting it if it
    /// was playing).
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    /// Plays `clip` once over whatever the source plays, at its pitch, group and volume times
    /// `volumeScale`; it does not count for `isPlaying` and ends on its own.
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1);

    /// Started and not stopped, paused or finished; stays true during the global pause.
    bool isPlaying() const;
    float time() const;
    /// Moves a playing or paused clip; on a stopped source, where the next Play begins.
    void SetTime(float seconds);

private:
    AudioSystem* System();
    void Push();

    AudioSystem* system = nullptr;
    int voice = -1;
    float startTime = 0;
    AudioVoiceSettings settings;
};

} // namespace Platform
