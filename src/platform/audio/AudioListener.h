#pragma once

namespace Platform {

/// The global switches of the current engine's sound, for game code. Main thread.
class AudioListener {
public:
    /// Freezes all game audio where it is; sources that ignore the listener pause play on.
    static bool pause();
    static void SetPause(bool paused);
    /// The master volume, 0..1.
    static float volume();
    static void SetVolume(float volume);
};

} // namespace Platform
