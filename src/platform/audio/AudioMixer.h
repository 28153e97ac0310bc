#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

/// Where a source's sound goes; each group has its own volume and filter in the mixer.
enum class AudioGroup { Music, Effects, Interface };
inline constexpr int kAudioGroupCount = 3;

/// A cutoff at or above this leaves a group unfiltered, in Hz.
inline constexpr float kAudioOpenCutoff = 20000;

struct AudioGroupMix {
    float volume = 1;
    /// Low-pass cutoff in Hz.
    float cutoff = kAudioOpenCutoff;
};

/// A named setting of every group, blended to with `AudioMixer::TransitionTo`.
struct AudioMixerSnapshot {
    std::string name;
    std::array<AudioGroupMix, kAudioGroupCount> groups{};

    AudioGroupMix& operator[](AudioGroup group) { return groups[static_cast<std::size_t>(group)]; }
    const AudioGroupMix& operator[](AudioGroup group) const {
        return groups[static_cast<std::size_t>(group)];
    }
};

/// The volumes the player sets (master and one per group) and the snapshot the game colours the
/// mix with. Starts on "normal" (everything open); "muffled" darkens and lowers the music and,
/// a little, the effects, for pause and game over. Main thread; the audio system advances blends
/// once a frame by the frame's unscaled time, so they run while the game is paused.
class AudioMixer {
public:
    static constexpr std::string_view kNormal = "normal";
    static constexpr std::string_view kMuffled = "muffled";

    AudioMixer();

    /// Adds a snapshot or replaces the one of the same name.
    void AddSnapshot(AudioMixerSnapshot snapshot);
    const AudioMixerSnapshot* FindSnapshot(std::string_view name) const;
    /// Blends from the mix as it is now (mid-blend included) to the snapshot, linearly over
    /// `seconds` of real time; volumes blend linearly, cutoffs linearly in octaves. At once when
    /// `seconds` <= 0. False, and nothing changes, when there is no such snapshot.
    bool TransitionTo(std::string_view snapshotName, float seconds);
    void Advance(float realSeconds);
    bool isTransitioning() const { return blendSeconds > 0 && blendElapsed < blendSeconds; }
    /// The blended snapshot values now; named after the snapshot blended to.
    const AudioMixerSnapshot& current() const { return now; }

    float masterVolume() const { return master; }
    void SetMasterVolume(float volume);
    float volume(AudioGroup group) const { return user[static_cast<std::size_t>(group)]; }
    void SetVolume(AudioGroup group, float volume);
    /// What the mix applies to a group now: master x the player's volume x the snapshot's, and
    /// the snapshot's cutoff.
    AudioGroupMix Effective(AudioGroup group) const;

private:
    std::vector<AudioMixerSnapshot> snapshots;
    AudioMixerSnapshot from;
    AudioMixerSnapshot to;
    AudioMixerSnapshot now;
    // Summed in double: sixty float frames of 1/60 s must make a whole second.
    double blendSeconds = 0;
    double blendElapsed = 0;
    float master = 1;
    std::array<float, kAudioGroupCount> user{1, 1, 1};
};

} // namespace Platform
