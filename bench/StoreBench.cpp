#include "BenchWindow.h"

#include "core/CanvasObjects.h"
#include "core/GameController.h"
#include "core/UiGraphicAssets.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Purchases.h"
#include "platform/services/desktop/TestStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "scene/InterfaceAssets.h"
#include "scene/MainMenuScreen.h"
#include "scene/StoreScreen.h"
#include "services/IAPController.h"
#include "ui/MenuPanels.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

using namespace QuorvexAstronaut;

namespace {

void StoreFrames(Platform::Engine& engine, Platform::SdlWindow& window, int count) {
    for (int i = 0; i < count; ++i) {
        engine.RunFrame(1.0 / 60.0);
        window.Present();
    }
}

/// Writes `name` with the window's size after it into the folder STORE_SHOTS names, when it names
/// one.
void StoreShot(Platform::Engine& engine, const char* name) {
    const std::filesystem::path folder = ShotsFolder("STORE_SHOTS");
    if (!folder.empty()) {
        SaveShot(engine, folder / (std::string(name) + "-" + BenchWindowSize("STORE_WINDOW") + ".png"));
    }
}

} // namespace

// One presented frame of the gem store's panel in a real window. With STORE_SHOTS=<folder> it
// first writes the store panel, the test store's purchase dialog over it and the main menu's
// buy-gems prompt there; the window is 1280x720 unless STORE_WINDOW gives WIDTHxHEIGHT:
//   STORE_SHOTS=/tmp STORE_WINDOW=720x1280 xvfb-run -a -s "-screen 0 2600x2000x24"
//     env SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=Store
static void BM_StorePanelInWindow(benchmark::State& state) {
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "STORE_WINDOW");
    if (!window) {
        return;
    }
    Platform::Purchases::SetService(
        std::make_unique<Platform::TestStore>(std::string(Platform::kDefaultTestStoreKey)));
    {
        Platform::Engine engine;
        Platform::RenderWorld& render = DrawInto(engine, *window);
        Platform::Scene& scene = engine.CreateScene(1, "bench");
        auto& assets = scene.CreateObject("UiGraphicAssets").AddComponent<NS_Core::UiGraphicAssets>();
        Scene::FillUiGraphicAssets(assets, render.sprites());
        scene.CreateObject("GameController").AddComponent<NS_Core::NS_Singleton::GameController>();
        const Platform::UiBuilder ui;

        // The menu with its store tab, then the prompt over it.
        NS_Core::CanvasObjects canvases;
        Scene::MainMenuScreen menu = Scene::BuildMainMenu(scene, ui, canvases, nullptr, 15);
        canvases.mainMenuCanvas->SetActive(true);
        StoreFrames(engine, *window, 2);
        menu.tabs.OnClickTabButton(Scene::kStoreTab);
        // The store is a signed-in player's: its panel in place of the offline notice.
        Platform::SetActive(menu.tabs.panels[Scene::kStoreTab], true);
        Platform::SetActive(menu.tabs.offlineInfoPreview, false);
        StoreFrames(engine, *window, 10);
        StoreShot(engine, "store");

        NS_Core::NS_Singleton::IAPController::controller->BuyProduct(
            NS_Core::NS_Singleton::IAPController::gem300);
        StoreFrames(engine, *window, 10);
        StoreShot(engine, "store-test-purchase");
        auto* dialog = scene.FindObjectOfType<Scene::TestStoreDialog>();
        dialog->Answer(false);
        StoreFrames(engine, *window, 10);
        StoreShot(engine, "store-purchase-failed");
        Platform::SetActive(NS_Core::NS_Singleton::IAPController::controller->purchaseFailedPopUp, false);

        menu.tabs.OpenBuyGemsPanelMainMenu();
        StoreFrames(engine, *window, 10);
        StoreShot(engine, "buy-gems-prompt");
        menu.tabs.buyGemsPanelMainMenu->SetActive(false);
        for (auto _ : state) {
            engine.RunFrame(1.0 / 60.0);
            window->Present();
        }
    }
    Platform::Purchases::SetService(nullptr);
}
BENCHMARK(BM_StorePanelInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
