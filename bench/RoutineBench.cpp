#include "AllocationCounter.h"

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

