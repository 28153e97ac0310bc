#include "platform/render/Window.h"

#include "platform/scene/Engine.h"

#include <SDL.h>

namespace Platform {

namespace {

/// A resizable, high-DPI aware SDL window with an accelerated renderer (software when no GPU).
class SdlWindow final : public Window {
public:
    SdlWindow(SDL_Window* sdlWindow, SDL_Renderer* sdlRenderer) : window(sdlWindow), renderer(sdlRenderer) {}
    ~SdlWindow() override {
        SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    void PollEvents(Engine& engine) override {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            switch (event.type) {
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

    void Present() override {
        // The deep-space backdrop colour; drawing on top of it arrives with the renderer.
        SDL_SetRenderDrawColor(renderer, 8, 10, 28, 255);
        SDL_RenderClear(renderer);
        SDL_RenderPresent(renderer);
    }

    bool isOpen() const override { return open; }
    bool isHeadless() const override { return false; }
    void RequestClose() override { open = false; }

private:
    void HandleWindowEvent(const SDL_WindowEvent& event, Engine& engine) {
        switch (event.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            engine.SetApplicationFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            engine.SetApplicationFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            engine.SetApplicationPause(true);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            engine.SetApplicationPause(false);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            open = false;
            break;
        default:
            break;
        }
    }

    SDL_Window* window;
    SDL_Renderer* renderer;
    bool open = true;
};

} // namespace

std::unique_ptr<Window> CreateSdlWindow(const WindowSettings& settings, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_DisableScreenSaver();
    SDL_Window* window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                          settings.width, settings.height,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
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
    return std::make_unique<SdlWindow>(window, renderer);
}

} // namespace Platform
