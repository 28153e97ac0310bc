#include "BenchWindow.h"

#include "core/GameController.h"
#include "meta/ItemPanel.h"
#include "meta/ItemUpgradeController.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "scene/UpgradesScreen.h"
#include "spawning/TutorialController.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace QuorvexAstronaut;

namespace {

/// The game's power-ups at several levels: one slot bought, none, two, all of them.
void VariedLevels(NS_Core::NS_Singleton::ItemUpgradeController& upgrades) {
    upgrades.itemsUpgradeInfo = {
        {0, "Fire barrage", "Every gun at once", NS_Items::FireBarrage, 0, 0, 3, 4, 160, 1},
        {1, "Shield", "Untouchable for a while", NS_Items::Shield, 0, 0, 2, 4, 80, 1},
        {2, "Laser", "A beam that clears your lane", NS_Items::Laser, 0, 0, 4, 4, 0, 1},
        {3, "Slow motion", "Everything else slows down", NS_Items::Matrix, 0, 0, 2, 4, 80, 1},
        {4, "Rocket", "Clears the whole screen", NS_Items::Rocket, 0, 0, 1, 3, 0, 1},
        {5, "Magnet", "Pulls the stars to you", NS_Items::Magnet, 0, 0, 3, 4, 160, 1},
    };
}

/// The menu's canvas with the upgrades page where the ship tab's character area puts it.
struct UpgradesPage {
    NS_Core::ItemPanel* panel = nullptr;

    explicit UpgradesPage(Platform::Scene& scene) {
        scene.CreateObject("camera").AddComponent<Platform::Camera>();
        scene.CreateObject("GameController").AddComponent<NS_Core::NS_Singleton::GameController>();
        auto& upgrades = scene.CreateObject("ItemUpgradeController")
                             .AddComponent<NS_Core::NS_Singleton::ItemUpgradeController>();
        VariedLevels(upgrades);
        auto& tutorial = scene.CreateObject("TutorialController")
                             .AddComponent<NS_Core::NS_Singleton::TutorialController>();
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
        for (const char* sprite : {"badge_fire_barrage", "badge_laser", "badge_rocket", "badge_shield",
                                   "badge_matrix", "badge_magnet"}) {
            tutorial.itemSprites.push_back(&sprites.Get(sprite));
        }
        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
        canvas.rect().gameObject().AddComponent<Platform::Image>().color = {0.02f, 0.03f, 0.1f, 0.85f};
        Platform::RectTransform& area = Platform::UiBuilder::Element(canvas.rect(), "UPGRADESPage");
        // About the character area's page: right of the profile card, under the page tabs.
        Platform::UiBuilder::Place(area, Platform::UiBuilder::Anchor::Stretch, {300, -70},
                                   Platform::Vector2{-680, -350});
        panel = &Scene::BuildUpgradesPanel(scene, Platform::UiBuilder{}, area);
        canvas.gameObject().SetActive(true);
    }
};

void Frames(Platform::Engine& engine, Platform::SdlWindow& window, int count) {
    for (int i = 0; i < count; ++i) {
        engine.RunFrame(1.0 / 60.0);
        window.Present();
    }
}

/// Writes `name` into the folder UPGRADES_SHOTS names, when it names one.
void Shot(Platform::Engine& engine, const std::string& name) {
    const std::filesystem::path folder = ShotsFolder("UPGRADES_SHOTS");
    if (!folder.empty()) {
        SaveShot(engine, folder / name);
    }
}

} // namespace

// One presented frame of the upgrades page in a real window. With UPGRADES_SHOTS=<folder> it
// first writes the page with an item to buy and with one at its maximum; the window is 1280x720
// unless UPGRADES_WINDOW gives WIDTHxHEIGHT:
//   UPGRADES_SHOTS=/tmp UPGRADES_WINDOW=720x1280 xvfb-run -a -s "-screen 0 2600x2000x24"
//     env SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=Upgrades
static void BM_UpgradesPageInWindow(benchmark::State& state) {
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "UPGRADES_WINDOW");
    if (!window) {
        return;
    }
    {
        Platform::Engine engine;
        DrawInto(engine, *window);
        UpgradesPage page(engine.CreateScene(1, "bench"));
        const std::string shape = BenchWindowSize("UPGRADES_WINDOW");
        Frames(engine, *window, 10);
        page.panel->SelectItem(0);
        Frames(engine, *window, 10);
        Shot(engine, "upgrades-" + shape + ".png");
        page.panel->SelectItem(2);
        Frames(engine, *window, 10);
        Shot(engine, "upgrades-max-" + shape + ".png");
        for (auto _ : state) {
            engine.RunFrame(1.0 / 60.0);
            window->Present();
        }
    }
}
BENCHMARK(BM_UpgradesPageInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
