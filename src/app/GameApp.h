#pragma once

#include "app/CommandLine.h"

#include <cstdint>
#include <string>

namespace Platform {
class Engine;
class Window;
} // namespace Platform

namespace App {

/// What a finished session did, printed at the end of a headless session.
struct SessionSummary {
    std::int64_t frames = 0;
    double gameSeconds = 0;
    double realSeconds = 0;
};

/// Runs frames until the window closes, the engine asks to quit, Ctrl+C, or `frames` runs out.
/// Headless windows get the fixed 1/60 s frame step as fast as possible; real windows the real
/// clock, sleeping to the target frame rate.
/// With `screenshot`, the last frame of a limited run is saved there as a PNG (and the frames
/// take the fixed step, as they do with `fixedStep`).
SessionSummary RunLoop(Platform::Engine& engine, Platform::Window& window, std::int64_t frames,
                       const std::string& screenshot = {}, bool fixedStep = false);

/// The whole app: data folder, log, window (or headless), scenes, loop. Returns the exit code.
int Run(const CommandLine& commandLine);

/// Set from the Ctrl+C handler; the loop ends after the current frame.
void RequestStop();

/// Saves a picture of the current frame to `path` once it is drawn.
void RequestScreenshot(std::string path);

} // namespace App
