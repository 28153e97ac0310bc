#include "AllocationCounter.h"

#include "app/Autopilot.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "scene/GameScene.h"

#include <benchmark/benchmark.h>

// Headless frames of the run scene flown by the autopilot, in steady flight. Argument: the
// physics step in milliseconds x 10 (200: the normal 0.02 s; 20: the 0.002 s of every run after
// the first knock-out). Time per frame, frames per second and heap allocations per frame.
static void BM_RunFlownByTheAutopilot(benchmark::State& state) {
    Platform::Engine engine;
    // Drawn into the recording backend, as the headless game is.
    Platform::RenderWorld::Of(engine).SetBackend(std::make_unique<Platform::NullRenderBackend>());
    engine.RegisterScene(1, "Game", [] { return QuorvexAstronaut::Scene::GameSceneSteps(); });
    engine.LoadScene(1);
    auto& pilot = engine.activeScene()->CreateObject("Autopilot").AddComponent<App::Autopilot>();
    pilot.runs = 1000000;
    pilot.giveUpAfter = 1e9f; // it never lets go: steady flight
    Platform::Time::SetFixedDeltaTime(static_cast<float>(state.range(0)) / 10000.0f);
    // Out of the home screen, launched, and flying for a while.
    for (int i = 0; i < 600; ++i) {
        engine.RunFrame(1.0 / 60.0);
    }
    const std::uint64_t allocationsBefore = HeapAllocations();
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(HeapAllocations() - allocationsBefore),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunFlownByTheAutopilot)->Arg(200)->Arg(20);
