/*
 * Drives the desktop's advertisement cards by hand and saves a picture of each kind. One pass
 * installs the service, builds the cards in a fresh engine, then twice shows an advertisement,
 * runs frames up to the wanted moment, saves the frame and closes the card. The listener records
 * how a card ended, and the benchmark is marked failed when the last outcome is not a skip.
 */
#include "BenchWindow.h"

#include "platform/scene/Engine.h"
#include "platform/scene/Scene.h"
#include "platform/services/Advertisements.h"
#include "platform/services/desktop/DesktopAdvertisements.h"
#include "platform/ui/UiBuilder.h"
#include "scene/AdCards.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <optional>
#include <string>

// With ADS_SHOTS=<folder>, the desktop's advertisement cards in a window of ADS_WINDOW
// (WIDTHxHEIGHT, 1280x720 unless given): a rewarded card five seconds in, and an interstitial
// card once it can be skipped. Nothing without the variable:
//   ADS_SHOTS=/tmp xvfb-run -a -s "-screen 0 2600x2000x24" env SDL_RENDER_DRIVER=software
//     build/release/bench/astronaut_bench --benchmark_filter=AdCardShots
static void BM_AdCardShots(benchmark::State& state) {
    const std::filesystem::path out = ShotsFolder("ADS_SHOTS");
    if (out.empty()) {
        state.SkipWithError("ADS_SHOTS is not set");
        return;
    }
    const std::string size = BenchWindowSize("ADS_WINDOW");
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "ADS_WINDOW");
    if (!window) {
        return;
    }
    for (auto _ : state) {
        // Installed first, because the next line dereferences the current service.
        Platform::Advertisements::SetService(Platform::MakeDesktopAdvertisements());
        Platform::AdvertisementService& ads = *Platform::Advertisements::service();
        Platform::Engine engine;
        DrawInto(engine, *window);
        Platform::Scene& scene = engine.CreateScene(1, "ads");
        QuorvexAstronaut::Scene::AdCards& cards =
            QuorvexAstronaut::Scene::BuildAdCards(scene, Platform::UiBuilder{}, 70);
        std::optional<Platform::ShowCompletionState> ended;
        Platform::AdShowListener listener;
        listener.onComplete = [&ended](std::string_view, Platform::ShowCompletionState how) { ended = how; };

        ads.Show("Rewarded_Android", listener);
        // Stops 20 frames short because SettleAndShoot draws 20 more before saving: 280 + 20 = 300
        // frames, five seconds at 60 a second.
        for (int i = 0; i < 5 * 60 - 20; ++i) {
            engine.RunFrame(1.0 / 60.0);
        }
        SettleAndShoot(engine, *window, out / ("ad-rewarded-" + size + ".png"));
        cards.OnClickClose();

        ads.Show("Interstitial_Android", listener);
        // Here 220 + 20 = 240 frames, so the picture shows the card at four seconds.
        for (int i = 0; i < 4 * 60 - 20; ++i) {
            engine.RunFrame(1.0 / 60.0);
        }
        SettleAndShoot(engine, *window, out / ("ad-interstitial-" + size + ".png"));
        cards.OnClickClose();
        // An empty `ended`, when no completion was reported, also differs from SKIPPED and fails
        // here.
        if (ended != Platform::ShowCompletionState::SKIPPED) {
            state.SkipWithError("a card closed early did not end as skipped");
        }
        // Taken out while `ended`, which the listener refers to, still exists.
        Platform::Advertisements::SetService(nullptr);
    }
}
BENCHMARK(BM_AdCardShots)->Iterations(1)->Unit(benchmark::kMillisecond);
