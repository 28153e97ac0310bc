#pragma once

namespace Platform {

class AudioMixer;

/// The player's volumes (master, music, effects, interface; 0..1) in the "audio" section of
/// the settings file. Missing or out-of-range values read as full volume.
class AudioSettings {
public:
    /// Applies the stored volumes to `mixer`.
    static void Load(AudioMixer& mixer);
    /// Stores the mixer's current volumes.
    static void Save(const AudioMixer& mixer);
};

} // namespace Platform
