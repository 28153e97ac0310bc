#include "backend/BackController.h"
#include "backend/LoadingScreen.h"
#include "core/CanvasController.h"
#include "platform/net/WebClient.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"
#include "scene/GameScene.h"
#include "support/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig::LoadingScreen;
using QuorvexAstronaut::NS_Core::NS_Singleton::BackController;
using QuorvexAstronaut::NS_Core::NS_Singleton::CanvasController;

double ThreadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

bool Up(const Platform::GameObject* object) {
    return object != nullptr && object->activeInHierarchy();
}

/// One start of the game in `data` against the server: the scene is built, then every frame from
/// the loading screen's first one until `Done` holds is timed on the main thread's CPU clock.
struct TimedStart {
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    Platform::Engine engine;

    TimedStart(const std::filesystem::path& data, const std::string& url, const std::string& playerId) {
        services.games->playerId = playerId;
        Platform::DataFolder::Set(data);
        BackController::BaseUrl.clear();
        BackController::SetBaseUrl(url);
        Platform::RenderWorld::Of(engine).SetBackend(std::make_unique<Platform::NullRenderBackend>());
        Platform::SpriteLibrary& sprites = Platform::RenderWorld::Of(engine).sprites();
        sprites.Open(Platform::AssetFolder::File("sprites"));
        sprites.LoadAll();
        engine.RegisterScene(1, "Game", [] { return QuorvexAstronaut::Scene::GameSceneSteps(); });
        engine.LoadScene(1);
    }
    ~TimedStart() {
        BackController::BaseUrl.clear();
        Platform::Time::SetTimeScale(1);
        Platform::DataFolder::Reset();
    }
    LoadingScreen* screen() const {
        std::vector<LoadingScreen*> found;
        engine.activeScene()->FindObjectsOfType(found, true);
        return found.empty() ? nullptr : found.front();
    }
    bool UsernameScreenUp() const {
        LoadingScreen* s = screen();
        return s != nullptr && Up(s->changeUsernameGui.enterUsernameFrameGob);
    }
    bool Entered() const {
        const CanvasController* canvases = CanvasController::controller;
        return canvases != nullptr && Up(canvases->canvasObjects.homeCanvas) &&
               !Up(canvases->canvasObjects.loadingCanvas);
    }
    /// Frames until `done` (at most 30 s of real time); appends each frame's CPU milliseconds.
    template <class Done> bool Run(Done done, std::vector<double>& frames) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // The scene's own build is start-up, not the sign-in: it is not counted.
        while (screen() == nullptr && std::chrono::steady_clock::now() < deadline) {
            engine.RunFrame(1.0 / 60.0);
        }
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            const double before = ThreadCpuMilliseconds();
            engine.RunFrame(1.0 / 60.0);
            frames.push_back(ThreadCpuMilliseconds() - before);
        }
        return done();
    }
};

} // namespace

// The loading screen's frames while the sign-in runs against the real astronaut-server of this
// build: a first start (games-service sign-in, registration, up to the username screen) and a
// returning start with the saved tokens (provider check, profile, entering the game). Every
// frame's main-thread CPU time from the loading screen's first frame on; the goal is that none
// takes over 16 ms. Counters: frames, p50, p99 and the longest frame in ms.
static void BM_LoadingScreenWhileSigningIn(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("astronaut-login-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    TestSupport::ServerProcess server(ASTRONAUT_SERVER_EXECUTABLE,
                                      {"--listen", "127.0.0.1:0", "--database", (folder / "server.sqlite").string(),
                                       "--threads", "2"},
                                      (folder / "server.log").string());
    std::vector<double> frames;
    int starts = 0;
    int failures = 0;
    for (auto _ : state) {
        const std::filesystem::path data = folder / ("player-" + std::to_string(starts));
        const std::string player = "login-bench-player-" + std::to_string(starts) + "-7c1f3a9e5b2d4068";
        {
            TimedStart first(data, server.Url(), player);
            failures += first.Run([&first] { return first.UsernameScreenUp(); }, frames) ? 0 : 1;
        }
        {
            // The name given at registration is kept (the server has it already); the next start
            // is a returning player's.
            TimedStart again(data, server.Url(), player);
            failures += again.Run([&again] { return again.Entered() || again.UsernameScreenUp(); }, frames) ? 0 : 1;
        }
        ++starts;
    }
    std::sort(frames.begin(), frames.end());
    const auto at = [&frames](double q) {
        return frames.empty() ? 0.0 : frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * frames.size()))];
    };
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["failures"] = failures;
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadingScreenWhileSigningIn)->Iterations(5)->Unit(benchmark::kMillisecond);
