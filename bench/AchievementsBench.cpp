#include "BenchWindow.h"

#include "backend/BackController.h"

#include "core/GameController.h"
#include "meta/AchievementController.h"
#include "meta/AchievementItem.h"
#include "meta/AchievementPanel.h"
#include "meta/AchievementPopUp.h"
#include "platform/net/WebClient.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/sdl/SdlRenderBackend.h"
#include "platform/render/sdl/SdlWindow.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"
#include "scene/AchievementsScreen.h"
#include "support/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

using namespace QuorvexAstronaut;

namespace {

/// Cards in every state: claimable (one past its target), on the way, untouched, finished, a
/// hidden one reached at its first level and a level claimed and waiting for the next.
void VariedStates(NS_Core::NS_Singleton::AchievementController& achievements) {
    int i = 0;
    for (NS_Core::AchievementInfo& a : achievements.achievementInfo) {
        a.isHidden = false;
        switch (i++ % 6) {
        case 0:
            a.currentCount = a.currentMaxCount + a.currentMaxCount / 2;
            break;
        case 1:
            a.currentCount = a.currentMaxCount * 7 / 10;
            break;
        case 2:
            a.currentCount = 0;
            break;
        case 3:
            a.currentLevel = a.maxLevels;
            a.currentCount = a.currentMaxCount;
            a.isDone = true;
            break;
        case 4:
            a.isHidden = true;
            a.currentCount = a.currentMaxCount;
            break;
        default:
            a.currentCount = a.currentMaxCount;
            a.isClaimed = true;
            break;
        }
    }
}

/// The server's level icons for every achievement, as its list names them.
void ServerIcons(NS_Core::NS_Singleton::AchievementController& achievements) {
    for (NS_Core::AchievementInfo& a : achievements.achievementInfo) {
        a.images.clear();
        for (int level = 1; level <= a.maxLevels; ++level) {
            a.images.push_back({level, "/api/v1/AssetBundles/AlbumImages/achievement-" +
                                           std::to_string(a.id) + "-" + std::to_string(level) + ".svg"});
        }
    }
}

/// The menu's canvas with its top bar's room kept free and the achievements tab over the rest,
/// as the main menu lays its panels out.
struct AchievementsTab {
    NS_Core::AchievementPanel* panel = nullptr;
    Platform::GameObject* popUp = nullptr;

    AchievementsTab(Platform::Scene& scene) {
        scene.CreateObject("camera").AddComponent<Platform::Camera>();
        scene.CreateObject("GameController").AddComponent<NS_Core::NS_Singleton::GameController>();
        auto& achievements = scene.CreateObject("AchievementController")
                                 .AddComponent<NS_Core::NS_Singleton::AchievementController>();
        achievements.achievementInfo = NS_Core::NS_Singleton::AchievementController::DefaultCatalogue();
        VariedStates(achievements);
        if (!NS_Core::NS_Singleton::BackController::BaseUrl.empty()) {
            ServerIcons(achievements);
        }
        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
        canvas.rect().gameObject().AddComponent<Platform::Image>().color = {0.02f, 0.03f, 0.1f, 0.85f};
        Platform::RectTransform& area = Platform::UiBuilder::Element(canvas.rect(), "AchievementsTab");
        Platform::UiBuilder::Place(area, Platform::UiBuilder::Anchor::Stretch, {0, -90},
                                   Platform::Vector2{-80, -220});
        Scene::AchievementsScreen screen =
            Scene::BuildAchievementsPanel(scene, Platform::UiBuilder{}, area, 40);
        panel = &screen.panel;
        popUp = &screen.popUp;
    }
};

void Frames(Platform::Engine& engine, Platform::SdlWindow& window, int count) {
    for (int i = 0; i < count; ++i) {
        engine.RunFrame(1.0 / 60.0);
        window.Present();
    }
}

/// Frames until no download is in flight, at most 600.
void Downloads(Platform::Engine& engine, Platform::SdlWindow& window) {
    for (int i = 0; i < 600 && Platform::WebClient::Of(engine).inFlight() > 0; ++i) {
        Frames(engine, window, 1);
    }
}

/// The game's server, for the level icons it serves, while pictures are asked for.
struct IconServer {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("achievements-bench-" + std::to_string(::getpid()));
    std::optional<TestSupport::ServerProcess> server;

    IconServer() {
        const char* shots = std::getenv("ACHIEVEMENTS_SHOTS");
        if (shots == nullptr || *shots == '\0') {
            return;
        }
        std::filesystem::create_directories(folder);
        server.emplace(ASTRONAUT_SERVER_EXECUTABLE,
                       std::vector<std::string>{"--listen", "127.0.0.1:0", "--database",
                                                (folder / "server.sqlite").string()},
                       (folder / "server.log").string());
        if (server->Port() != 0) {
            NS_Core::NS_Singleton::BackController::SetBaseUrl(server->Url());
        }
    }
    ~IconServer() {
        NS_Core::NS_Singleton::BackController::BaseUrl.clear();
        server.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

/// Writes `name` into the folder ACHIEVEMENTS_SHOTS names, when it names one.
void Shot(Platform::Engine& engine, const char* name) {
    const std::filesystem::path folder = ShotsFolder("ACHIEVEMENTS_SHOTS");
    if (!folder.empty()) {
        SaveShot(engine, folder / name);
    }
}

} // namespace

// One presented frame of the achievements tab, 17 cards in their several states, in a real window.
// With ACHIEVEMENTS_SHOTS=<folder> it first writes the tab and the claim pop-up there; the window
// is 1280x720 unless ACHIEVEMENTS_WINDOW gives WIDTHxHEIGHT:
//   ACHIEVEMENTS_SHOTS=/tmp ACHIEVEMENTS_WINDOW=720x1280 xvfb-run -a -s "-screen 0 2600x2000x24"
//     env SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=Achievements
static void BM_AchievementsTabInWindow(benchmark::State& state) {
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "ACHIEVEMENTS_WINDOW");
    if (!window) {
        return;
    }
    {
        IconServer icons;
        Platform::Engine engine;
        DrawInto(engine, *window);
        AchievementsTab tab(engine.CreateScene(1, "bench"));
        Frames(engine, *window, 2);
        Downloads(engine, *window);
        Frames(engine, *window, 30);
        Shot(engine, "achievements.png");
        // A claim button selected with keys shows its focus bar.
        Platform::EventSystem::Of(engine).Navigate(0, -1);
        Frames(engine, *window, 2);
        Shot(engine, "achievements-key-focus.png");
        Platform::EventSystem::Of(engine).SetSelected(nullptr);
        tab.popUp->GetComponent<NS_Core::AchievementPopUp>()->achievementItem = tab.panel->Items().front();
        tab.panel->Items().front()->rewardBeforeAnimationStorage = tab.panel->Items().front()->Reward();
        tab.popUp->SetActive(true);
        Frames(engine, *window, 30);
        Shot(engine, "achievement-popup-fading.png");
        Frames(engine, *window, 150);
        Shot(engine, "achievement-popup.png");
        tab.popUp->SetActive(false);
        for (auto _ : state) {
            engine.RunFrame(1.0 / 60.0);
            window->Present();
        }
    }
}
BENCHMARK(BM_AchievementsTabInWindow)->Unit(benchmark::kMillisecond)->UseRealTime();
