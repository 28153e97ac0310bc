#include "BenchWindow.h"
#include "meta/SkinController.h"
#include "meta/SkinInfo.h"
#include "meta/SkinPanel.h"
#include "meta/SkinScrollItem.h"
#include "meta/SkinSpriteResolver.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/sdl/SdlRenderBackend.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "scene/SkinsScreen.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace QuorvexAstronaut;
using NS_Core::SkinInfo;

/// The server's catalogue as a signed-in player with the first skins bought sees it.
std::vector<SkinInfo> Catalogue() {
    return {SkinInfo(0, 1, true, 0, "Classic", "The white suit of the first flight", false),
            SkinInfo(0, 2, true, 150, "Nebula", "Purple haze from a distant cloud", false),
            SkinInfo(0, 3, false, 0, "Stardust", "Shimmers with every star you take", false),
            SkinInfo(0, 4, false, 300, "Solar flare", "Burns orange against the dark", false),
            SkinInfo(0, 5, false, 500, "Cosmonaut", "The old red suit, still airtight", false),
            SkinInfo(0, 6, false, 900, "Void walker", "Black as the space between stars", false),
            SkinInfo(0, 7, false, 400, "Santa suit", "Deliveries at the speed of light", true)};
}

/// The astronaut's four looks side by side in the run's world, each rig wearing `skin`.
void BuildRunView(Platform::Scene& scene, NS_Core::NS_Singleton::SkinController& skins) {
    Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(scene.engine()).sprites();
    scene.CreateObject("Camera").AddComponent<Platform::Camera>().orthographicSize = 5.4f;
    for (const char* layer : {"backdrop_far", "backdrop_nebula", "backdrop_planets"}) {
        scene.CreateObject(layer).AddComponent<Platform::SpriteRenderer>(&sprites.Get(layer)).sortingOrder =
            -10;
    }
    const char* looks[] = {"Idle Standing", "Ascending", "Descending", "Dead"};
    for (int i = 0; i < 4; ++i) {
        auto controller = std::make_shared<Platform::AnimatorController>();
        Platform::AnimatorState state{looks[i], {}, 1};
        state.clip.frames = {&sprites.Get("astronaut_idle")};
        controller->states.push_back(state);
        Platform::GameObject& astronaut = scene.CreateObject("Player");
        astronaut.transform().SetPosition({-4.5f + 3.0f * static_cast<float>(i), 0, 0});
        astronaut.transform().SetLocalScale({2, 2, 1});
        Platform::GameObject& rig = scene.CreateObject("Rig", &astronaut.transform());
        rig.AddComponent<Platform::SpriteRenderer>(&sprites.Get("astronaut_idle")).sortingOrder = 20;
        rig.AddComponent<Platform::Animator>(controller);
        // Every rig joins the same controller's resolvers, so one selection dresses all four.
        std::vector<NS_Core::SkinSpriteResolver*> kept = skins.spriteResolvers;
        Scene::BuildSkinRig(scene, skins, astronaut);
        kept.insert(kept.end(), skins.spriteResolvers.begin(), skins.spriteResolvers.end());
        skins.spriteResolvers = kept;
    }
}

void Frames(Platform::Engine& engine, Platform::SdlWindow& window, int count) {
    for (int i = 0; i < count; ++i) {
        engine.RunFrame(1.0 / 60.0);
        window.Present();
    }
}

/// Writes `name` into the folder SKINS_SHOTS names, when it names one.
void Shot(Platform::Engine& engine, const std::string& name) {
    const std::filesystem::path folder = ShotsFolder("SKINS_SHOTS");
    if (!folder.empty()) {
        SaveShot(engine, folder / name);
    }
}

} // namespace

// One presented frame of the skins screen (the CREW page) in a real window. With SKINS_SHOTS=<folder>
// it first writes the screen with a bought skin, with a locked one and with the advertisement's
// one selected, and the astronaut wearing a skin in each of its looks; the window is 1280x720
// unless SKINS_WINDOW gives WIDTHxHEIGHT:
//   SKINS_SHOTS=/tmp SKINS_WINDOW=720x1280 xvfb-run -a -s "-screen 0 2600x2000x24"
//     env SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=Skins
static void BM_SkinsPanelInWindow(benchmark::State& state) {
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "SKINS_WINDOW");
    if (!window) {
        return;
    }
    {
        Platform::Engine engine;
        DrawInto(engine, *window);
        Platform::Scene& scene = engine.CreateScene(1, "bench");
        auto& skins =
            scene.CreateObject("SkinController").AddComponent<NS_Core::NS_Singleton::SkinController>();
        skins.skinsInfo = Catalogue();
        skins.skinsInfo[2].isPromo = true;
        BuildRunView(scene, skins);
        skins.selectedSkinID = 1;
        skins.ConfigSkinAtStart();
        // The controller's categories are the first rig's; the others take their skin by hand.
        for (std::size_t i = 0; i < skins.spriteResolvers.size(); ++i) {
            skins.spriteResolvers[i]->SetCategoryAndLabel(Scene::kSkinCategories[i % 4], "nebula");
        }
        Frames(engine, *window, 3);
        const std::string size = BenchWindowSize("SKINS_WINDOW");
        Shot(engine, "skin-worn-" + size + ".png");

        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
        canvas.rect().gameObject().AddComponent<Platform::Image>().color = {0.02f, 0.03f, 0.1f, 0.92f};
        Platform::RectTransform& page = Platform::UiBuilder::Element(canvas.rect(), "CrewPage");
        // Where the menu's character area puts its pages: about 1200x700 at 16:9.
        Platform::UiBuilder::Place(page, Platform::UiBuilder::Anchor::Stretch, {0, -60},
                                   Platform::Vector2{-720, -380});
        NS_Core::SkinPanel& panel = Scene::BuildSkinsPanel(scene, Platform::UiBuilder{}, page);
        Frames(engine, *window, 3);
        Shot(engine, "skins-equipped-" + size + ".png");
        panel.scrollItems[4]->OnClickItem();
        Frames(engine, *window, 2);
        Shot(engine, "skins-locked-" + size + ".png");
        panel.scrollItems[2]->OnClickItem();
        Frames(engine, *window, 2);
        Shot(engine, "skins-watch-ad-" + size + ".png");

        for (auto _ : state) {
            Frames(engine, *window, 1);
        }
    }
}
BENCHMARK(BM_SkinsPanelInWindow)->Unit(benchmark::kMillisecond);
