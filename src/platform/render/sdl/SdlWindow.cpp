/*
 * Opens an SDL window with its renderer, feeds its events to the engine and shuts both down again.
 * CreateSdlWindow does the setup and passes ownership to SdlWindow, whose destructor undoes it.
 * PollEvents shows each event to the registered handlers first and then reacts itself; quit and
 * close requests only clear `open`, so the main loop has to check isOpen. The fullscreen choice
 * travels through the "window" settings section, written by SetFullscreen and read at creation.
 */
#include "platform/render/sdl/SdlWindow.h"

#include "platform/json/JsonValue.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/storage/Settings.h"

namespace Platform {

// Takes ownership of both pointers. The video and event subsystems must already be initialised,
// because the destructor gives up one reference to each.
SdlWindow::SdlWindow(SDL_Window* sdlWindow, SDL_Renderer* sdlRenderer)
    : window(sdlWindow), renderer(sdlRenderer) {}

SdlWindow::~SdlWindow() {
    // The renderer draws into the window, so it goes first; the subsystems go last because both
    // destroy calls need them.
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// Call this outside a handler: PollEvents is iterating the vector then, and push_back may
// invalidate its iterators. Handlers are not removed, so whatever one captures must stay valid for
// as long as events are polled.
void SdlWindow::AddEventHandler(std::function<void(const SDL_Event&)> handler) {
    handlers.push_back(std::move(handler));
}

void SdlWindow::PollEvents(Engine& engine) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        for (const auto& handler : handlers) {
            handler(event);
        }
        switch (event.type) {
        case SDL_KEYDOWN:
            // F11 and Alt+Enter switch fullscreen, as desktop games do.
            if (event.key.repeat == 0 &&
                (event.key.keysym.sym == SDLK_F11 ||
                 (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0))) {
                // Key repeats are filtered out above, so holding F11 toggles once instead of
                // flipping back and forth.
                SetFullscreen(!isFullscreen());
            }
            break;
        case SDL_QUIT:
            open = false;
            break;
        case SDL_WINDOWEVENT:
            HandleWindowEvent(event.window, engine);
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            engine.SetApplicationPause(true);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            engine.SetApplicationPause(false);
            break;
        default:
            break;
        }
    }
}

void SdlWindow::Present() {
    SDL_RenderPresent(renderer);
}

bool SdlWindow::isFullscreen() const {
    // The desktop fullscreen value has more than one bit and shares one with exclusive fullscreen,
    // so the whole mask is compared; a non-zero test would accept both modes.
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

float SdlWindow::displayDpi() const {
    constexpr float kDesktopDpi = 96;
    float diagonal = 0;
    const int display = SDL_GetWindowDisplayIndex(window);
    // A negative display index stops the test before the DPI query. Writing `!(diagonal > 0)` also
    // turns away NaN, which `diagonal <= 0` would let through.
    if (display < 0 || SDL_GetDisplayDPI(display, &diagonal, nullptr, nullptr) != 0 || !(diagonal > 0)) {
        return kDesktopDpi;
    }
    return diagonal;
}

void SdlWindow::SetFullscreen(bool fullscreen) {
    if (fullscreen == isFullscreen()) {
        return;
    }
    if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning("window: cannot switch fullscreen: {0}", SDL_GetError());
        return;
    }
    // The section is read, changed and stored whole, so other keys in it, such as
    // "pauseWhenUnfocused", are kept. A failed switch has returned by now and leaves the saved
    // choice alone.
    JsonValue section = Settings::Section("window");
    section["fullscreen"] = fullscreen;
    Settings::SetSection("window", std::move(section));
}

void SdlWindow::HandleWindowEvent(const SDL_WindowEvent& event, Engine& engine) {
    switch (event.event) {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        engine.SetApplicationFocus(true);
        // Focus gained while still minimized does not end the pause; the restore event does that.
        if (pauseWhenUnfocused && !minimized) {
            engine.SetApplicationPause(false);
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        engine.SetApplicationFocus(false);
        if (pauseWhenUnfocused) {
            engine.SetApplicationPause(true);
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        minimized = true;
        // Minimizing pauses whatever `pauseWhenUnfocused` says.
        engine.SetApplicationPause(true);
        break;
    case SDL_WINDOWEVENT_RESTORED:
        minimized = false;
        engine.SetApplicationPause(false);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        open = false;
        break;
    default:
        break;
    }
}

std::unique_ptr<SdlWindow> CreateSdlWindow(const WindowSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_DisableScreenSaver();
    SDL_Window* window =
        SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         settings.width, settings.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        // The message is copied before the cleanup, since later SDL calls may replace it. Each
        // failure path undoes just the steps that had succeeded.
        error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    Uint32 flags = settings.vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, flags | SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        error = SDL_GetError();
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto created = std::make_unique<SdlWindow>(window, renderer);
    created->pauseWhenUnfocused = settings.pauseWhenUnfocused;
    const JsonValue windowSettings = Settings::Section("window");
    if (const JsonValue* fullscreen = windowSettings.Find("fullscreen");
        fullscreen != nullptr && fullscreen->AsBool()) {
        // Calls SDL directly, because SetFullscreen would write the value just read back to the
        // settings.
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    // The settings file may keep the game running behind other windows.
    if (const JsonValue* pause = windowSettings.Find("pauseWhenUnfocused");
        pause != nullptr && pause->IsBool()) {
        // A missing or non-boolean entry leaves the value from WindowSettings in force.
        created->pauseWhenUnfocused = pause->AsBool();
    }
    return created;
}

} // namespace Platform
