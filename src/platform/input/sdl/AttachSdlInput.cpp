// Apart from SdlInput.cpp so that a program using SdlInput without a window (the tests) does not
// need the window backend.
#include "platform/input/InputService.h"
#include "platform/input/sdl/SdlInput.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Engine.h"

#include <SDL.h>

#include <memory>

namespace Platform {

void AttachSdlInput(Engine& engine, SdlWindow& window) {
    engine.Service<InputService>().SetTextInputHandler([](bool active) {
        if (active) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
    });
    auto input = std::make_shared<SdlInput>(window.sdlWindow(), window.sdlRenderer());
    window.AddEventHandler([input](const SDL_Event& event) { input->HandleEvent(event); });
}

} // namespace Platform
