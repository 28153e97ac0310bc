// The reward flight: twenty gem pictures flying to the menu's balance, one flight after another,
// with the menu's canvas drawn under them; headless, and in a real window for its picture.

#include "AllocationCounter.h"
#include "BenchWindow.h"

#include "backend/InternetController.h"
#include "core/GameController.h"
#include "meta/CurrencyFillAnimator.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "scene/CurrencyFlight.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;

namespace {

constexpr int kCoins = 20;

/// A menu with its gem balance at the top left and a reward in the middle, the flight between.
struct FlightScene {
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    NS_Core::NS_Singleton::GameController* game = nullptr;
    NS_Core::CurrencyFillAnimator* flight = nullptr;

    explicit FlightScene(Platform::Scene& scene) {
        game = &scene.CreateObject("GameController").AddComponent<NS_Core::NS_Singleton::GameController>();
        scene.CreateObject("InternetController").AddComponent<NS_Core::NS_Singleton::InternetController>();
        game->gemsSum = 1000;
        const Platform::UiBuilder ui;
        Platform::Canvas& menu = Platform::UiBuilder::MakeCanvas(scene, "Menu", 10);
        menu.rect().gameObject().AddComponent<Platform::Image>().color = Platform::Color::FromHex(0x0B1030FF);
        Platform::RectTransform& counter = ui.Counter(menu.rect(), "ui_icon_gem", "1000");
        Platform::UiBuilder::Place(counter, Platform::UiBuilder::Anchor::TopLeft, {40, -40});
        Platform::RectTransform& reward = ui.Panel(menu.rect(), {420, 300});
        Platform::UiBuilder::Place(reward, Platform::UiBuilder::Anchor::Center);
        Platform::Canvas& over = Platform::UiBuilder::MakeCanvas(scene, "Flight", 20);
        over.raycasterEnabled = false;
        flight = &Scene::BuildCurrencyFlight(scene, over.rect(), counter, kCoins);
        flight->gemStartingPos = &reward;
    }
    /// Starts the next flight once the last has sent its coins; true when it did.
    bool Fly() {
        if (flight->IsFlying()) {
            return false;
        }
        flight->gemPrizeAmount = kCoins;
        flight->AnimateCurrency(NS_Core::CurrencyType::Gems, kCoins, nullptr, false, false, {});
        return true;
    }
};

} // namespace

/// One frame of a 20-coin flight, headless; a flight that has sent its coins is followed at once
/// by the next, so every frame has coins in the air. Counters: p50, p99 and the longest frame in
/// ms, heap allocations per frame, flights started.
static void BM_RewardFlightOfTwentyGems(benchmark::State& state) {
    Platform::Engine engine;
    Platform::Scene& scene = engine.CreateScene(1, "bench");
    Platform::RenderWorld::Of(engine).SetBackend(
        std::make_unique<Platform::NullRenderBackend>(Platform::TextSize{1920, 1080}));
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
    sprites.Open(Platform::AssetFolder::File("sprites"));
    sprites.LoadAll();
    FlightScene flight(scene);
    for (int i = 0; i < 10; ++i) {
        engine.RunFrame(1.0 / 60.0);
    }

    std::vector<double> frames;
    frames.reserve(1 << 16);
    int flights = 0;
    const std::uint64_t allocationsBefore = HeapAllocations();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        flights += flight.Fly() ? 1 : 0;
        engine.RunFrame(1.0 / 60.0);
        frames.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double allocations = static_cast<double>(HeapAllocations() - allocationsBefore);
    std::sort(frames.begin(), frames.end());
    const auto at = [&frames](double q) {
        return frames.empty()
                   ? 0.0
                   : frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * frames.size()))];
    };
    state.counters["flights"] = flights;
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["allocs/frame"] = frames.empty() ? 0.0 : allocations / static_cast<double>(frames.size());
}
BENCHMARK(BM_RewardFlightOfTwentyGems)->Iterations(3000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One presented frame of the flight in a real 1280x720 window. With FLIGHT_SHOTS=<folder> it
// first writes the coins halfway there:
//   FLIGHT_SHOTS=/tmp xvfb-run -a -s "-screen 0 2600x2000x24"
//     env SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=FlightInWindow
static void BM_RewardFlightInWindow(benchmark::State& state) {
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state);
    if (!window) {
        return;
    }
    Platform::Engine engine;
    DrawInto(engine, *window);
    FlightScene flight(engine.CreateScene(1, "bench"));
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(1.0 / 60.0);
            window->Present();
        }
    };
    frames(5);
    flight.Fly();
    frames(50);
    if (const char* folder = std::getenv("FLIGHT_SHOTS"); folder != nullptr && *folder != '\0') {
        std::string error;
        if (!Platform::RenderWorld::Of(engine).backend()->SaveScreenshot(
                std::filesystem::path(folder) / "reward-flight.png", error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
    }
    for (auto _ : state) {
        flight.Fly();
        engine.RunFrame(1.0 / 60.0);
        window->Present();
    }
}
BENCHMARK(BM_RewardFlightInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
