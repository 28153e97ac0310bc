#pragma once

#include "platform/render/Window.h"

#include <SDL.h>

#include <functional>
#include <vector>

namespace Platform {

/// A resizable, high-DPI aware SDL window with an accelerated renderer (software when there is no
/// GPU, or when SDL_RENDER_DRIVER says so). Backends that need the raw SDL events (input, text
/// entry) register a handler; the window itself handles closing, focus and going to the background.
class SdlWindow final : public Window {
public:
    SdlWindow(SDL_Window* sdlWindow, SDL_Renderer* sdlRenderer);
    ~SdlWindow() override;

    void PollEvents(Engine& engine) override;
    void Present() override;
    bool isOpen() const override { return open; }
    bool isHeadless() const override { return false; }
    void RequestClose() override { open = false; }

    /// Fullscreen on the desktop's resolution, or back to a window; remembered in the settings.
    void SetFullscreen(bool fullscreen);
    bool isFullscreen() const;
    /// Pixels per inch (diagonal) of the display the window is on; 96, the desktop's usual
    /// density, when the display does not say.
    float displayDpi() const;
    /// Sees every SDL event before the window does, in the order added.
    void AddEventHandler(std::function<void(const SDL_Event&)> handler);
    SDL_Window* sdlWindow() const { return window; }
    SDL_Renderer* sdlRenderer() const { return renderer; }

private:
    void HandleWindowEvent(const SDL_WindowEvent& event, Engine& engine);

    SDL_Window* window;
    SDL_Renderer* renderer;
    std::vector<std::function<void(const SDL_Event&)>> handlers;
    bool open = true;
    bool minimized = false;

public:
    /// See `WindowSettings::pauseWhenUnfocused`.
    bool pauseWhenUnfocused = true;
};

/// A desktop window, or nullptr with `error` filled when no display can be opened. Set
/// SDL_RENDER_DRIVER=software to pin the software renderer (screenshot tests do).
std::unique_ptr<SdlWindow> CreateSdlWindow(const WindowSettings& settings, std::string& error);

} // namespace Platform
