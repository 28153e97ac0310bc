/*
 * Turns a component's settings and calls into operations on one numbered voice in AudioSystem. The
 * voice is created on the first play, one-shot or seek; until then the setters only store values,
 * and stopping or pausing finds nothing to do. Once it exists, each settings change is pushed to
 * it whole, though a new clip is heard only after a Play. A start time chosen while stopped waits
 * here for that Play.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace Platform {

namespace {
constexpr float kMaximumPitch = 3;
} // namespace

AudioSource::~AudioSource() {
    if (system != nullptr && voice >= 0) {
        system->ReleaseVoice(voice);
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == settings.clip) {
        return;
    }
    // Stop also clears a pending start time, so a seek meant for the new clip has to come after
    // this call.
    Stop();
    settings.clip = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    settings.loop = loop;
    Push();
}

void AudioSource::SetVolume(float volume) {
    settings.volume = std::clamp(volume, 0.0f, 1.0f);
    Push();
}

void AudioSource::SetPitch(float pitch) {
    settings.pitch = std::clamp(pitch, 0.0f, kMaximumPitch);
    Push();
}

void AudioSource::SetMute(bool mute) {
    settings.mute = mute;
    Push();
}

void AudioSource::SetOutputGroup(AudioGroup group) {
    settings.group = group;
    Push();
}

void AudioSource::SetIgnoreListenerPause(bool ignore) {
    settings.ignoreListenerPause = ignore;
    Push();
}

void AudioSource::Play() {
    if (!isActiveAndEnabled() || !settings.clip) {
        return;
    }
    if (AudioSystem* audio = System()) {
        audio->PlayVoice(voice, settings, startTime);
    }
    // Used up by one Play, so the next one starts at 0 again.
    startTime = 0;
}

void AudioSource::Stop() {
    startTime = 0;
    if (system != nullptr && voice >= 0) {
        system->StopVoice(voice);
    }
}

void AudioSource::Pause() {
    if (system != nullptr && voice >= 0) {
        system->PauseVoice(voice, true);
    }
}

void AudioSource::UnPause() {
    if (system != nullptr && voice >= 0 && isActiveAndEnabled()) {
        system->PauseVoice(voice, false);
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!isActiveAndEnabled() || !clip) {
        return;
    }
    if (AudioSystem* audio = System()) {
        // The copy takes pitch, group and volume as they are now; later changes to the source do
        // not reach a one-shot already started.
        AudioVoiceSettings oneShot = settings;
        oneShot.clip = std::move(clip);
        audio->PlayOneShot(voice, oneShot, volumeScale);
    }
}

bool AudioSource::isPlaying() const {
    return system != nullptr && voice >= 0 && system->IsVoicePlaying(voice);
}

float AudioSource::time() const {
    if (startTime > 0) {
        return startTime;
    }
    return system != nullptr && voice >= 0 ? static_cast<float>(system->VoiceTime(voice)) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
    const float clamped = std::max(0.0f, seconds);
    AudioSystem* audio = System();
    if (audio == nullptr || !audio->SetVoiceTime(voice, clamped)) {
        // Not started: the next Play begins here.
        startTime = clamped;
    }
}

AudioSystem* AudioSource::System() {
    // The voice is created together with the first lookup, so a non-null system goes with a number
    // from CreateVoice.
    if (system == nullptr) {
        system = &gameObject().scene().engine().Service<AudioSystem>();
        voice = system->CreateVoice();
    }
    return system;
}

void AudioSource::Push() {
    if (system != nullptr && voice >= 0) {
        system->UpdateVoice(voice, settings);
    }
}

} // namespace Platform
