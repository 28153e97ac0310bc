#pragma once

namespace Platform {

/// Settings of the running app that the game sets at start. The window loop reads them each
/// frame; headless runs ignore the frame rate (they step a fixed frame as fast as they can).
class Application {
public:
    /// Frames per second the window loop sleeps to; 0 or less means as fast as vsync allows.
    static int targetFrameRate() { return frameRate; }
    static void SetTargetFrameRate(int value) { frameRate = value; }
    /// 0: no vsync, 1: every vertical blank. Takes effect when the window is created.
    static int vSyncCount() { return vSync; }
    static void SetVSyncCount(int value) { vSync = value; }
    /// Whether the screen may dim and lock while the game runs.
    static bool screenSaverAllowed() { return screenSaver; }
    static void SetScreenSaverAllowed(bool value) { screenSaver = value; }

private:
    static inline int frameRate = 60;
    static inline int vSync = 1;
    static inline bool screenSaver = false;
};

} // namespace Platform
