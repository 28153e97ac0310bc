#pragma once

#include <memory>
#include <string>

namespace Platform {

class Engine;

/// Where frames go: a real window on the desktop, or nothing at all headless. The app's loop
/// calls `PollEvents` at the start of each frame (the engine's input step) and `Present` after
/// drawing.
class Window {
public:
    virtual ~Window() = default;

    /// Reads the platform's events: a close request ends `isOpen`, focus changes and going to
    /// the background reach the components through the engine.
    virtual void PollEvents(Engine& engine) = 0;
    virtual void Present() = 0;
    virtual bool isOpen() const = 0;
    virtual bool isHeadless() const = 0;
    /// Closes at the end of this frame (Ctrl+C, a quit button).
    virtual void RequestClose() = 0;
};

struct WindowSettings {
    std::string title = "Astronaut";
    int width = 1280;
    int height = 720;
    bool vsync = true;
    /// A window that loses focus pauses the application, as a phone app sent to the background
    /// does: its pause hooks run and game time stands still until focus comes back.
    bool pauseWhenUnfocused = true;
};

/// A window for headless runs: no events but a close request, nothing to show.
std::unique_ptr<Window> CreateNullWindow();

} // namespace Platform
