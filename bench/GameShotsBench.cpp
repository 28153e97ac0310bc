// Pictures of the whole game scene in a real window, offline: the game-over gift closed and
// opening, a run flown by the autopilot in a skin, and the rating dialog.

#include "BenchWindow.h"

#include "app/Autopilot.h"
#include "core/CanvasController.h"
#include "core/GameController.h"
#include "meta/SkinController.h"
#include "platform/math/Random.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/Review.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"
#include "scene/GameScene.h"
#include "scene/SceneLayers.h"
#include "services/AdsController.h"
#include "services/RewardAdController.h"
#include "services/RewardedAdService.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <unistd.h>

namespace {

using QuorvexAstronaut::NS_Core::NS_Singleton::CanvasController;
using QuorvexAstronaut::NS_Core::NS_Singleton::GameController;

constexpr double kFrame = 1.0 / 60.0;

bool Up(const Platform::GameObject* object) {
    return object != nullptr && object->activeInHierarchy();
}

/// The game started in `window` on a fresh data folder without a server, up to the home screen:
/// it plays offline and skips its back story.
struct GameInWindow {
    std::filesystem::path data;
    Platform::HeadlessServices services;
    Platform::Engine engine;

    GameInWindow(Platform::SdlWindow& window, const char* name)
        : data(std::filesystem::temp_directory_path() /
               ("astronaut-" + std::string(name) + "-" + std::to_string(::getpid()))),
          services(Platform::InstallHeadlessServices(true)) {
        Fresh(data);
        DrawInto(engine, window);
        engine.RegisterScene(1, "Game", [] { return QuorvexAstronaut::Scene::GameSceneSteps(); });
        engine.LoadScene(1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!Up(Screens().homeCanvas) || Up(Screens().loadingCanvas)) {
            if (std::chrono::steady_clock::now() > deadline) {
                break;
            }
            engine.RunFrame(kFrame);
            for (const char* button : {"ContinueOfflineButton", "BackStorySkip"}) {
                Press(button);
            }
        }
    }
    ~GameInWindow() {
        Platform::DataFolder::Reset();
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    }
    static void Fresh(const std::filesystem::path& folder) {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Platform::DataFolder::Set(folder);
    }
    static QuorvexAstronaut::NS_Core::CanvasObjects& Screens() {
        static QuorvexAstronaut::NS_Core::CanvasObjects none;
        CanvasController* canvases = CanvasController::controller;
        return canvases != nullptr ? canvases->canvasObjects : none;
    }
    /// Presses the button of that name when it is on screen; true when it was.
    bool Press(const char* name) {
        Platform::GameObject* found = engine.activeScene()->Find(name, false);
        Platform::Button* button = found != nullptr ? found->GetComponent<Platform::Button>() : nullptr;
        if (button == nullptr || !Up(found)) {
            return false;
        }
        button->Press();
        return true;
    }
    void Frames(Platform::SdlWindow& window, int count) {
        for (int i = 0; i < count; ++i) {
            engine.RunFrame(kFrame);
            window.Present();
        }
    }
};

} // namespace

// With GIFT_SHOTS=<folder>, the game-over screen with its gift closed and opening, in a window of
// GIFT_WINDOW (WIDTHxHEIGHT, 1280x720 unless given); the advertisement is the headless one, ended
// as watched. Nothing without the variable:
//   GIFT_SHOTS=/tmp xvfb-run -a -s "-screen 0 2600x2000x24" env SDL_RENDER_DRIVER=software
//     build/release/bench/astronaut_bench --benchmark_filter=GiftShots
static void BM_GiftShots(benchmark::State& state) {
    const std::filesystem::path out = ShotsFolder("GIFT_SHOTS");
    if (out.empty()) {
        state.SkipWithError("GIFT_SHOTS is not set");
        return;
    }
    const std::string size = BenchWindowSize("GIFT_WINDOW");
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "GIFT_WINDOW");
    if (!window) {
        return;
    }
    for (auto _ : state) {
        QuorvexAstronaut::NS_Core::ScriptedRewardedAdService ads;
        GameInWindow world(*window, "gift-shots");
        GameController& game = *GameController::controller;
        // A long run has just ended.
        game.metersPassed = 184.6f;
        game.metersPassedHighscore = 184.6f;
        game.starsCollected = 23;
        game.gemsCurrent = 6;
        game.gemsSum = 140;
        QuorvexAstronaut::NS_Core::NS_Singleton::AdsController::controller->initialized = true;
        QuorvexAstronaut::NS_Core::NS_Singleton::RewardAdController::controller->service = &ads;
        Platform::SetActive(world.Screens().homeCanvas, false);
        Platform::SetActive(world.Screens().gameOverCanvas, true);
        Platform::GameObject* gift = world.engine.activeScene()->Find("Gift", true);
        if (gift == nullptr) {
            state.SkipWithError("no gift button on the game-over screen");
            break;
        }
        // The screen's own draw may have left it shut this time.
        gift->SetActive(true);
        SettleAndShoot(world.engine, *window, out / ("gift-" + size + ".png"));
        world.Press("GiftButton");
        ads.Finish(QuorvexAstronaut::NS_Core::ShowCompletionState::COMPLETED);
        // The box opens after half a second; then the first gems leave.
        world.Frames(*window, 30);
        SettleAndShoot(world.engine, *window, out / ("gift-opening-" + size + ".png"));
    }
}
BENCHMARK(BM_GiftShots)->Iterations(1)->Unit(benchmark::kMillisecond);

// With SKIN_RUN_SHOTS=<folder>, a run in the "Solar flare" suit flown by the autopilot, in a window
// of SKIN_RUN_WINDOW (WIDTHxHEIGHT, 1280x720 unless given): flying, and falling between two
// thrusts. Nothing without the variable.
static void BM_SkinRunShots(benchmark::State& state) {
    const std::filesystem::path out = ShotsFolder("SKIN_RUN_SHOTS");
    if (out.empty()) {
        state.SkipWithError("SKIN_RUN_SHOTS is not set");
        return;
    }
    const std::string size = BenchWindowSize("SKIN_RUN_WINDOW");
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "SKIN_RUN_WINDOW");
    if (!window) {
        return;
    }
    for (auto _ : state) {
        GameInWindow world(*window, "skin-run-shots");
        Platform::Random::InitState(5);
        // Worn as the skins panel's equip leaves it (the catalogue's fourth suit).
        auto& skins = *QuorvexAstronaut::NS_Core::NS_Singleton::SkinController::controller;
        skins.SelectedSkinId(3);
        skins.SelectSkin();
        auto& pilot = world.engine.activeScene()->CreateObject("Autopilot").AddComponent<App::Autopilot>();
        pilot.hazardMask =
            (1 << QuorvexAstronaut::Scene::kTrapLayer) | (1 << QuorvexAstronaut::Scene::kEnemyBulletLayer);
        pilot.runs = 1000;
        pilot.giveUpAfter = 1e9f;
        // Into the run, past the controls card, and a few seconds of flight.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!Up(world.Screens().gameCanvas) && std::chrono::steady_clock::now() < deadline) {
            world.Frames(*window, 1);
        }
        world.Frames(*window, 60 * 16);
        SaveShot(world.engine, out / ("skin-run-" + size + ".png"));
        world.Frames(*window, 50);
        SaveShot(world.engine, out / ("skin-run-later-" + size + ".png"));
    }
}
BENCHMARK(BM_SkinRunShots)->Iterations(1)->Unit(benchmark::kMillisecond);

// With RATING_SHOTS=<folder>, the rating dialog over the home screen, in a window of
// RATING_WINDOW (WIDTHxHEIGHT, 1280x720 unless given). Nothing without the variable.
static void BM_RatingShots(benchmark::State& state) {
    const std::filesystem::path out = ShotsFolder("RATING_SHOTS");
    if (out.empty()) {
        state.SkipWithError("RATING_SHOTS is not set");
        return;
    }
    const std::string size = BenchWindowSize("RATING_WINDOW");
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "RATING_WINDOW");
    if (!window) {
        return;
    }
    for (auto _ : state) {
        GameInWindow world(*window, "rating-shots");
        Platform::ReviewService* review = Platform::Review::service();
        if (review == nullptr) {
            state.SkipWithError("no review service in the game scene");
            break;
        }
        review->LaunchReview([](bool) {});
        SettleAndShoot(world.engine, *window, out / ("rating-" + size + ".png"));
    }
}
BENCHMARK(BM_RatingShots)->Iterations(1)->Unit(benchmark::kMillisecond);
