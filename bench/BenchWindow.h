#pragma once

#include "platform/render/RenderWorld.h"
#include "platform/render/sdl/SdlRenderBackend.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/storage/AssetFolder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

/// The window size the environment variable `sizeVariable` gives as WIDTHxHEIGHT, or 1280x720
/// when it is unset (or no variable is named).
inline std::string BenchWindowSize(const char* sizeVariable = nullptr) {
    const char* given = sizeVariable != nullptr ? std::getenv(sizeVariable) : nullptr;
    return given != nullptr && *given != '\0' ? std::string(given) : std::string("1280x720");
}

/// A real window without vsync for the drawing benchmarks, of the size `sizeVariable` names
/// (BenchWindowSize), or nullptr with the benchmark marked skipped when there is no display. Run
/// them under Xvfb with SDL_RENDER_DRIVER=software to measure the software renderer.
inline std::unique_ptr<Platform::SdlWindow> OpenBenchWindow(benchmark::State& state,
                                                            const char* sizeVariable = nullptr) {
    Platform::WindowSettings settings;
    settings.vsync = false;
    std::sscanf(BenchWindowSize(sizeVariable).c_str(), "%dx%d", &settings.width, &settings.height);
    std::string error;
    std::unique_ptr<Platform::SdlWindow> window = Platform::CreateSdlWindow(settings, error);
    if (!window) {
        state.SkipWithError(("no window: " + error).c_str());
    }
    return window;
}

/// The folder the environment variable `variable` names for a bench's pictures; empty when unset.
inline std::filesystem::path ShotsFolder(const char* variable) {
    const char* folder = std::getenv(variable);
    return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
}

/// Writes the frame last drawn to `path`; a failure is printed. Nothing for an empty folder part
/// (no pictures asked for).
inline void SaveShot(Platform::Engine& engine, const std::filesystem::path& path) {
    if (!path.has_parent_path() || path.parent_path().empty()) {
        return;
    }
    std::string error;
    if (!Platform::RenderWorld::Of(engine).backend()->SaveScreenshot(path, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
}

/// The engine draws into `window` with the game's sprites loaded.
inline Platform::RenderWorld& DrawInto(Platform::Engine& engine, Platform::SdlWindow& window) {
    Platform::RenderWorld& render = Platform::RenderWorld::Of(engine);
    render.SetBackend(std::make_unique<Platform::SdlRenderBackend>(window.sdlRenderer()));
    render.sprites().Open(Platform::AssetFolder::File("sprites"));
    render.sprites().LoadAll();
    return render;
}

/// Twenty frames drawn into `window` (so what was just switched on has settled), then the last
/// one saved to `path` (SaveShot).
inline void SettleAndShoot(Platform::Engine& engine, Platform::SdlWindow& window,
                           const std::filesystem::path& path) {
    for (int i = 0; i < 20; ++i) {
        engine.RunFrame(1.0 / 60.0);
        window.Present();
    }
    SaveShot(engine, path);
}
