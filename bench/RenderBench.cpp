#include "BenchWindow.h"

#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/render/sdl/SdlRenderBackend.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFolder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace Platform;

// One drawn frame (time per iteration) of 300 sprites, 30 labels and 3 particle effects at 1280x720 in a real window.
// Run it under Xvfb with SDL_RENDER_DRIVER=software to measure the software renderer:
//   xvfb-run -a env SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=Draw
static void BM_DrawSpritesLabelsAndParticles(benchmark::State& state) {
    std::unique_ptr<SdlWindow> window = OpenBenchWindow(state);
    if (!window) {
        return;
    }
    {
        Engine engine;
        RenderWorld& render = DrawInto(engine, *window);
        Scene& scene = engine.CreateScene(1, "bench");
        scene.CreateObject("camera").AddComponent<Camera>();
        // Argument 2: nothing but the camera, the cost of clearing and presenting a frame.
        const int sprites = state.range(0) == 2 ? 0 : 300;
        const int labels = state.range(0) == 2 ? 0 : 30;
        const int effects = state.range(0) == 2 ? 0 : 3;
        const char* names[] = {"star", "gem", "rock_medium", "meteor", "badge_shield", "enemy_bullet", "ufo"};
        for (int i = 0; i < sprites; ++i) {
            GameObject& object = scene.CreateObject("sprite");
            object.transform().SetPosition({static_cast<float>(i % 25) * 0.7f - 8.5f, static_cast<float>(i / 25) * 0.8f - 4.5f, 0});
            // A third of them turned, as meteors and fragments are; the rest upright.
            if (state.range(0) != 0 && i % 3 == 0) {
                object.transform().SetLocalRotation(static_cast<float>(i * 13 % 360));
            }
            object.AddComponent<SpriteRenderer>(&render.sprites().Get(names[i % 7])).sortingOrder = i % 5;
        }
        for (int i = 0; i < labels; ++i) {
            GameObject& object = scene.CreateObject("label");
            object.transform().SetPosition({static_cast<float>(i % 6) * 3.0f - 7.5f, static_cast<float>(i / 6) * 1.8f - 3.6f, 0});
            auto& label = object.AddComponent<TextMesh>();
            label.text = "label " + std::to_string(i);
            label.height = 0.35f;
            label.sortingOrder = 10;
        }
        for (int i = 0; i < effects; ++i) {
            GameObject& object = scene.CreateObject("effect");
            object.transform().SetPosition({static_cast<float>(i) * 5.0f - 5.0f, 0, 0});
            auto& particles = object.AddComponent<ParticleSystem>(&render.sprites().Get("particle_soft"));
            particles.rateOverTime = 60;
            particles.startLifetime = {0.8f, 1.2f};
            particles.startSize = {0.2f, 0.4f};
            particles.sortingOrder = 20;
        }
        for (int i = 0; i < 120; ++i) {
            engine.RunFrame(1.0 / 60.0);
            window->Present();
        }
        const std::uint64_t uploadsBefore = render.backend()->textureUploads();
        for (auto _ : state) {
            engine.RunFrame(1.0 / 60.0);
            window->Present();
        }
        state.counters["uploads/frame"] = benchmark::Counter(
            static_cast<double>(render.backend()->textureUploads() - uploadsBefore), benchmark::Counter::kAvgIterations);
    }
}
// Argument: 0 all sprites upright, 1 a third of them turned, 2 an empty frame.
BENCHMARK(BM_DrawSpritesLabelsAndParticles)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
