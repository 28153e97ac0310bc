#include "AllocationCounter.h"

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/routine/RoutineScheduler.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <benchmark/benchmark.h>

using namespace Platform;

namespace {

class Ticker : public Component {
public:
    Routine Tick() {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    }
    std::uint64_t ticks = 0;
};

} // namespace

// One frame in which 1,000 routines resume from NextFrame and wait again.
static void BM_ResumeThousandRoutines(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.CreateScene(1, "bench");
    std::vector<Ticker*> tickers;
    for (int i = 0; i < 10; ++i) {
        tickers.push_back(&scene.CreateObject("ticker").AddComponent<Ticker>());
    }
    for (int i = 0; i < 1000; ++i) {
        Ticker& ticker = *tickers[static_cast<std::size_t>(i % 10)];
        ticker.StartRoutine(ticker.Tick());
    }
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(1.0 / 60.0);
    }
    const std::uint64_t allocationsBefore = HeapAllocations();
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
    }
    std::uint64_t ticks = 0;
    for (Ticker* ticker : tickers) {
        ticks += ticker->ticks;
    }
    benchmark::DoNotOptimize(ticks);
    state.counters["routines"] = static_cast<double>(engine.routines().runningCount());
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(HeapAllocations() - allocationsBefore),
                                                        benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ResumeThousandRoutines);


namespace {

class Idler : public Component {
public:
    Routine Wait(float seconds) {
        for (;;) {
            co_await Seconds{seconds};
        }
    }
    Routine Poll() {
        for (;;) {
            co_await NextFrame{};
        }
    }
};

} // namespace

// One headless frame of a scene at rest: 200 dynamic bodies lying on the ground and 500 routines
// waiting (half on seconds, half every frame). Counts heap allocations per frame.
static void BM_IdleFrame(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.CreateScene(1, "bench");
    GameObject& ground = scene.CreateObject("ground");
    ground.transform().SetPosition({0, -1, 0});
    ground.AddComponent<BoxCollider2D>().SetSize({400, 2});
    for (int i = 0; i < 200; ++i) {
        GameObject& body = scene.CreateObject("body");
        body.transform().SetPosition({static_cast<float>(i) * 1.5f - 150.0f, 0.5f, 0});
        body.AddComponent<Rigidbody2D>();
        body.AddComponent<CircleCollider2D>().SetRadius(0.5f);
    }
    Idler& idler = scene.CreateObject("idler").AddComponent<Idler>();
    for (int i = 0; i < 500; ++i) {
        if (i % 2 == 0) {
            idler.StartRoutine(idler.Wait(0.5f + static_cast<float>(i % 7)));
        } else {
            idler.StartRoutine(idler.Poll());
        }
    }
    // Let the bodies settle and every pool reach its steady size.
    for (int i = 0; i < 600; ++i) {
        engine.RunFrame(1.0 / 60.0);
    }
    const std::uint64_t allocationsBefore = HeapAllocations();
    for (auto _ : state) {
        engine.RunFrame(1.0 / 60.0);
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(HeapAllocations() - allocationsBefore),
                                                        benchmark::Counter::kAvgIterations);
    state.counters["routines"] = static_cast<double>(engine.routines().runningCount());
}
BENCHMARK(BM_IdleFrame);
