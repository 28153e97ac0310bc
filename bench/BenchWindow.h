#pragma once

#include "platform/render/RenderWorld.h"
#include "platform/render/sdl/SdlRenderBackend.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/storage/AssetFolder.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

/// A real 1280x720 window without vsync for the drawing benchmarks, or nullptr with the benchmark
/// marked skipped when there is no display. Run them under Xvfb with SDL_RENDER_DRIVER=software
/// to measure the software renderer.
inline std::unique_ptr<Platform::SdlWindow> OpenBenchWindow(benchmark::State& state) {
    Platform::WindowSettings settings;
    settings.vsync = false;
    std::string error;
    std::unique_ptr<Platform::SdlWindow> window = Platform::CreateSdlWindow(settings, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
    }
    return window;
}

/// The engine draws into `window` with the game's sprites loaded.
inline Platform::RenderWorld& DrawInto(Platform::Engine& engine, Platform::SdlWindow& window) {
    Platform::RenderWorld& render = Platform::RenderWorld::Of(engine);
    render.SetBackend(std::make_unique<Platform::SdlRenderBackend>(window.sdlRenderer()));
    render.sprites().Open(Platform::AssetFolder::File("sprites"));
    render.sprites().LoadAll();
    return render;
}
