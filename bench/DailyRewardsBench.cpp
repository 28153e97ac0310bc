#include "BenchWindow.h"

#include "core/UiGraphicAssets.h"
#include "meta/DailyRewardItem.h"
#include "meta/DailyRewardsController.h"
#include "meta/DailyRewardsHomeScreen.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/sdl/SdlRenderBackend.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "scene/DailyRewardsScreen.h"
#include "scene/InterfaceAssets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace QuorvexAstronaut;

namespace {

void DailyFrames(Platform::Engine& engine, Platform::SdlWindow& window, int count) {
    for (int i = 0; i < count; ++i) {
        engine.RunFrame(1.0 / 60.0);
        window.Present();
    }
}

/// Writes `name` with the window's size after it into the folder DAILY_SHOTS names, when it names
/// one.
void DailyShot(Platform::Engine& engine, const char* name) {
    const std::filesystem::path folder = ShotsFolder("DAILY_SHOTS");
    if (!folder.empty()) {
        SaveShot(engine, folder / (std::string(name) + "-" + BenchWindowSize("DAILY_WINDOW") + ".png"));
    }
}

} // namespace

// One presented frame of the daily rewards tab on day 3 of the streak (days 1 and 2 claimed, day
// 3 claimable, the rest later; day 5 pays gems and stars, day 6 stars only), in a real window.
// With DAILY_SHOTS=<folder> it first writes the tab and the claim frame there; the window is
// 1280x720 unless DAILY_WINDOW gives WIDTHxHEIGHT:
//   DAILY_SHOTS=/tmp DAILY_WINDOW=720x1280 xvfb-run -a -s "-screen 0 2600x2000x24"
//     env SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=DailyRewards
static void BM_DailyRewardsTabInWindow(benchmark::State& state) {
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "DAILY_WINDOW");
    if (!window) {
        return;
    }
    {
        Platform::Engine engine;
        Platform::RenderWorld& render = DrawInto(engine, *window);
        Platform::Scene& scene = engine.CreateScene(1, "bench");
        auto& assets = scene.CreateObject("UiGraphicAssets").AddComponent<NS_Core::UiGraphicAssets>();
        Scene::FillUiGraphicAssets(assets, render.sprites());
        auto& daily = scene.CreateObject("DailyRewardsController")
                          .AddComponent<NS_Core::NS_Singleton::DailyRewardsController>();
        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
        canvas.gameObject().AddComponent<Platform::Image>().color = Platform::Color::FromHex(0x0B1030FF);
        Platform::RectTransform& area = Platform::UiBuilder::Element(canvas.rect(), "DailyRewardsTab");
        Platform::UiBuilder::Place(area, Platform::UiBuilder::Anchor::Stretch, {0, -90},
                                   Platform::Vector2{-80, -220});
        NS_Core::DailyRewardsHomeScreen& screen =
            Scene::BuildDailyRewardsPanel(scene, Platform::UiBuilder{}, area);
        DailyFrames(engine, *window, 1);

        daily.currentDayId = 3;
        const int gems[7] = {5, 8, 10, 12, 15, 0, 40};
        const int stars[7] = {0, 0, 0, 0, 60, 80, 0};
        screen.dailyRewardsClaimDetails.clear();
        for (int i = 0; i < 7; ++i) {
            daily.dailyRewards[static_cast<std::size_t>(i)].gems = gems[i];
            daily.dailyRewards[static_cast<std::size_t>(i)].numberOfStars = stars[i];
            NS_Core::NS_BackEnd::DailyRewardsClaimDetails entry;
            entry.dayId = entry.index = i + 1;
            entry.gemReward = gems[i];
            entry.starReward = stars[i];
            entry.isClaimed = i < 2;
            screen.dailyRewardsClaimDetails.push_back(entry);
        }
        screen.PopulateDailyRewardItemInfo();
        DailyFrames(engine, *window, 10);
        DailyShot(engine, "daily");
        NS_Core::DailyRewardItem& today = *screen.dailyRewardItems[2];
        NS_Core::DailyRewardClaimFrame& frame = *screen.dailyRewardClaimFrame;
        frame.dailyRewardItem = &today;
        frame.gameObject().SetActive(true);
        DailyFrames(engine, *window, 10);
        DailyShot(engine, "daily-claim-frame");
        frame.gameObject().SetActive(false);
        for (auto _ : state) {
            engine.RunFrame(1.0 / 60.0);
            window->Present();
        }
    }
}
BENCHMARK(BM_DailyRewardsTabInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
