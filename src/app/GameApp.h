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
    /// The loop ended because it had run `frames` frames.
    bool reachedFrameLimit = false;
    /// The signal that ended the loop (see RequestStop); 0 when none did.
    int stopSignal = 0;
    /// Why a picture could not be written; the loop ends at the first such failure.
    std::string screenshotError;
};

/// Runs frames until the window closes, the engine asks to quit, a stop is requested, a picture
/// cannot be written, or `frames` (when above 0) runs out; then delivers the application-quit
/// hook to every live component, while the scenes still stand. Headless windows get the fixed
/// 1/60 s frame step as fast as possible; real windows the real clock, sleeping to the target
/// frame rate (a stop request cuts the sleep short).
/// With `screenshot`, the last frame of a limited run is saved there as a PNG (and the frames
/// take the fixed step, as they do with `fixedStep`).
SessionSummary RunLoop(Platform::Engine& engine, Platform::Window& window, std::int64_t frames,
                       const std::string& screenshot = {}, bool fixedStep = false);

/// The frame limit of a session: `--frames` when given; otherwise the headless cap when the
/// session is headless and has no `--runs` either, so that it still ends; otherwise none (0).
std::int64_t SessionFrameLimit(const CommandLine& commandLine, bool headless);

/// The exit status of a session that ran (see Run), and in `message` why it is not 0. A frame
/// limit that ended the session before it ended by itself (its run count played, the window
/// closed, the game quit) cut it short, unless `--frames` alone set the session's length.
int SessionStatus(const CommandLine& commandLine, bool headless, const SessionSummary& summary,
                  int runsPlayed, std::string& message);

/// The whole app: data folder, log, window (or headless), scenes, loop. Returns the exit status:
/// 0 when the session ended as asked, 1 when it failed or was cut short by a frame limit, 128 + the
/// signal's number when a signal stopped it.
int Run(const CommandLine& commandLine);

/// Asks the loop to end after the current frame, from a signal handler (async-signal-safe) or
/// anywhere else; `signal` is the signal's number, or 0 for a stop without one. A request made
/// before the loop starts ends it before its first frame.
void RequestStop(int signal = 0);
/// Whether a stop was requested, and the signal's number of the first request (0 without one).
bool IsStopRequested();
int StopSignal();
/// Forgets a stop request, so another loop can run in the same process (tests).
void ClearStopRequest();

/// Saves a picture of the current frame to `path` once it is drawn.
void RequestScreenshot(std::string path);

} // namespace App
