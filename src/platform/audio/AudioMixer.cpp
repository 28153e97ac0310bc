/*
 * Keeps a list of named snapshots and fades between them. TransitionTo picks the target, Advance
 * moves `now` towards it by real time, and Effective combines `now` with the master and group
 * volumes. The user's volumes are stored apart from the snapshots, so a fade never overwrites
 * them.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

AudioMixerSnapshot Muffled() {
    AudioMixerSnapshot snapshot;
    snapshot.name = std::string(AudioMixer::kMuffled);
    // Heard through a helmet: the music drops back and loses its top, effects a little; the
    // interface stays crisp because the player is using it.
    snapshot[AudioGroup::Music] = {0.45f, 750.0f};
    snapshot[AudioGroup::Effects] = {0.7f, 1400.0f};
    return snapshot;
}

float Blend(float a, float b, float t) {
    return a + (b - a) * t;
}

// Blends in octaves, which is nearer to how pitch is heard: halfway between 400 and 1600 is 800,
// not 1000. The floor of 1 keeps log2 finite for a cutoff of 0.
float BlendCutoff(float a, float b, float t) {
    return std::exp2(Blend(std::log2(std::max(a, 1.0f)), std::log2(std::max(b, 1.0f)), t));
}

} // namespace

AudioMixer::AudioMixer() {
    AudioMixerSnapshot normal;
    normal.name = std::string(kNormal);
    snapshots.push_back(normal);
    snapshots.push_back(Muffled());
    from = normal;
    to = normal;
    now = normal;
}

void AudioMixer::AddSnapshot(AudioMixerSnapshot snapshot) {
    for (AudioMixerSnapshot& existing : snapshots) {
        if (existing.name == snapshot.name) {
            existing = std::move(snapshot);
            return;
        }
    }
    snapshots.push_back(std::move(snapshot));
}

const AudioMixerSnapshot* AudioMixer::FindSnapshot(std::string_view name) const {
    for (const AudioMixerSnapshot& snapshot : snapshots) {
        if (snapshot.name == name) {
            return &snapshot;
        }
    }
    return nullptr;
}

bool AudioMixer::TransitionTo(std::string_view snapshotName, float seconds) {
    const AudioMixerSnapshot* target = FindSnapshot(snapshotName);
    if (target == nullptr) {
        Log::Warning("audio: no mixer snapshot named \"{0}\"", snapshotName);
        return false;
    }
    // Starts from the current mix, so interrupting a fade causes no jump.
    from = now;
    to = *target;
    blendElapsed = 0;
    blendSeconds = std::max(0.0, static_cast<double>(seconds));
    if (blendSeconds == 0) {
        now = to;
    } else {
        // The name changes at once, while the values are still moving.
        now.name = to.name;
    }
    return true;
}

void AudioMixer::Advance(float realSeconds) {
    if (!isTransitioning()) {
        return;
    }
    blendElapsed = std::min(blendSeconds, blendElapsed + std::max(0.0, static_cast<double>(realSeconds)));
    if (blendElapsed >= blendSeconds) {
        // Copies the target so the fade ends on its exact values, without rounding from the blend.
        now = to;
        return;
    }
    const auto t = static_cast<float>(blendElapsed / blendSeconds);
    for (std::size_t g = 0; g < now.groups.size(); ++g) {
        now.groups[g].volume = Blend(from.groups[g].volume, to.groups[g].volume, t);
        now.groups[g].cutoff = BlendCutoff(from.groups[g].cutoff, to.groups[g].cutoff, t);
    }
}

void AudioMixer::SetMasterVolume(float volume) {
    master = std::clamp(volume, 0.0f, 1.0f);
}

void AudioMixer::SetVolume(AudioGroup group, float volume) {
    user[static_cast<std::size_t>(group)] = std::clamp(volume, 0.0f, 1.0f);
}

AudioGroupMix AudioMixer::Effective(AudioGroup group) const {
    const AudioGroupMix& snapshot = now[group];
    // With master 0.5, group volume 0.8 and Muffled's 0.45 for music, the result is 0.18.
    return {master * user[static_cast<std::size_t>(group)] * snapshot.volume, snapshot.cutoff};
}

} // namespace Platform
