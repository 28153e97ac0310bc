// The game-over gift in the game's own scene, in a real window: the closed box after a long run,
// then the box opened on its prize with the gems on their way to the balance.

#include "BenchWindow.h"

#include "core/CanvasController.h"
#include "core/GameController.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"
#include "scene/GameScene.h"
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
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("astronaut-gift-bench-" + std::to_string(::getpid()));
    for (auto _ : state) {
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        Platform::DataFolder::Set(data);
        {
            [[maybe_unused]] Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
            QuorvexAstronaut::NS_Core::ScriptedRewardedAdService ads;
            Platform::Engine engine;
            DrawInto(engine, *window);
            engine.RegisterScene(1, "Game", [] { return QuorvexAstronaut::Scene::GameSceneSteps(); });
            engine.LoadScene(1);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            const auto home = [] {
                const CanvasController* c = CanvasController::controller;
                return c != nullptr && Up(c->canvasObjects.homeCanvas) && !Up(c->canvasObjects.loadingCanvas);
            };
            // Without a server the game offers to play offline, then tells its back story.
            while (!home() && std::chrono::steady_clock::now() < deadline) {
                engine.RunFrame(kFrame);
                for (const char* name : {"ContinueOfflineButton", "BackStorySkip"}) {
                    Platform::GameObject* found = engine.activeScene()->Find(name, false);
                    Platform::Button* button =
                        found != nullptr ? found->GetComponent<Platform::Button>() : nullptr;
                    if (button != nullptr && Up(found)) {
                        button->Press();
                    }
                }
            }
            GameController& game = *GameController::controller;
            QuorvexAstronaut::NS_Core::CanvasObjects& screens = CanvasController::controller->canvasObjects;
            // A long run has just ended.
            game.metersPassed = 184.6f;
            game.metersPassedHighscore = 184.6f;
            game.starsCollected = 23;
            game.gemsCurrent = 6;
            game.gemsSum = 140;
            QuorvexAstronaut::NS_Core::NS_Singleton::AdsController::controller->initialized = true;
            QuorvexAstronaut::NS_Core::NS_Singleton::RewardAdController::controller->service = &ads;
            Platform::SetActive(screens.homeCanvas, false);
            Platform::SetActive(screens.gameOverCanvas, true);
            Platform::GameObject* gift = engine.activeScene()->Find("GiftButton", true);
            if (gift == nullptr) {
                state.SkipWithError("no gift button on the game-over screen");
                break;
            }
            // The screen's own draw may have left it shut this time.
            gift->SetActive(true);
            SettleAndShoot(engine, *window, out / ("gift-" + size + ".png"));
            gift->GetComponent<Platform::Button>()->Press();
            ads.Finish(QuorvexAstronaut::NS_Core::ShowCompletionState::COMPLETED);
            // The box opens after half a second; then the first gems leave.
            for (int i = 0; i < 30; ++i) {
                engine.RunFrame(kFrame);
                window->Present();
            }
            SettleAndShoot(engine, *window, out / ("gift-opening-" + size + ".png"));
        }
        Platform::DataFolder::Reset();
    }
    std::error_code ignored;
    std::filesystem::remove_all(data, ignored);
}
BENCHMARK(BM_GiftShots)->Iterations(1)->Unit(benchmark::kMillisecond);
