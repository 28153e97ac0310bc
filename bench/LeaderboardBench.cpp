#include "AllocationCounter.h"
#include "BenchWindow.h"

#include "backend/BackController.h"
#include "backend/BackStoreResultInfo.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "backend/StoreAuthentication.h"
#include "core/GameController.h"
#include "core/UiGraphicAssets.h"
#include "meta/GlobalBackLeaderboard.h"
#include "meta/LeaderboardPanelsController.h"
#include "meta/LeaderboardsController.h"
#include "meta/LeagueBackLeaderboard.h"
#include "meta/LeagueScrollItem.h"
#include "platform/net/ImageDownloader.h"
#include "platform/net/WebClient.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiBuilder.h"
#include "scene/CountryScreen.h"
#include "scene/InterfaceAssets.h"
#include "scene/LeaderboardScreen.h"
#include "support/ServerProcess.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace QuorvexAstronaut;
using NS_Core::LeaderboardPanelsController;
using NS_Core::NS_Singleton::BackController;
using NS_Core::NS_Singleton::LeaderboardsController;
using NS_Core::NS_Singleton::StoreAuthentication;

/// A folder of its own, and the real server of this build on a SQLite file in it, seeded with
/// `seedPlayers` players of random best distances; its league week began two hours ago and is
/// running or already showing its results.
struct BenchServer {
    std::filesystem::path folder;
    std::optional<TestSupport::ServerProcess> server;

    BenchServer(const char* name, int seedPlayers, bool leagueEnded) {
        folder = std::filesystem::temp_directory_path() /
                 ("astronaut-" + std::string(name) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "data");
        const std::filesystem::path executable = ASTRONAUT_SERVER_EXECUTABLE;
        const std::string database = (folder / "server.sqlite").string();
        const std::string seed = (executable.parent_path() / "astronaut-seed").string() + " --database " +
                                 database + " --players " + std::to_string(seedPlayers) + " > /dev/null";
        if (seedPlayers > 0 && std::system(seed.c_str()) != 0) {
            std::fprintf(stderr, "seeding failed: %s\n", seed.c_str());
        }
        server.emplace(executable,
                       std::vector<std::string>{"--listen", "127.0.0.1:0", "--database", database,
                                                "--catalogue", Catalogue(leagueEnded).string(), "--threads",
                                                "2", "--logins-per-minute", "100", "--result-time-scale",
                                                "100"},
                       (folder / "server.log").string());
        Platform::DataFolder::Set(folder / "data");
    }
    ~BenchServer() {
        server.reset();
        Platform::DataFolder::Reset();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path Catalogue(bool leagueEnded) const {
        const std::filesystem::path source =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "server" / "catalogue";
        const std::filesystem::path catalogue = folder / "catalogue";
        std::filesystem::copy(source, catalogue, std::filesystem::copy_options::recursive);
        const std::time_t started = std::time(nullptr) - 2 * 3600;
        std::tm utc{};
        gmtime_r(&started, &utc);
        char start[32];
        std::strftime(start, sizeof start, "%Y-%m-%dT%H:%M:%SZ", &utc);
        std::ofstream(catalogue / "leagues.jsonc", std::ios::trunc)
            << R"({"firstWeekStart": ")" << start << R"(", "weekDays": 7, "resultHours": )"
            << (leagueEnded ? 167 : 1)
            << R"(, "divisionSize": 100, "promoteTop": 10, "leagues": [{"id": 1, "name": "Moon", )"
            << R"("prizes": [500, 300, 200, 100, 50]}]})";
        return catalogue;
    }
};

/// The game's controllers and the leaderboard screen in a menu-sized panel, against `url`.
struct BoardWorld {
    Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
    Platform::Engine engine;
    Platform::Scene& scene = engine.CreateScene(1, "bench");
    StoreAuthentication* store = nullptr;
    BackController* back = nullptr;
    NS_Core::NS_BackEnd::BackStoreResultInfo result;
    Platform::GameObject* panel = nullptr;
    std::optional<Scene::LeaderboardScreen> screen;

    /// Draws into `window`, or headless into the recording backend without one.
    BoardWorld(const std::string& url, Platform::SdlWindow* window) {
        BackController::BaseUrl.clear();
        BackController::SetBaseUrl(url);
        if (window != nullptr) {
            DrawInto(engine, *window);
        } else {
            Platform::RenderWorld& render = Platform::RenderWorld::Of(engine);
            render.SetBackend(std::make_unique<Platform::NullRenderBackend>(Platform::TextSize{1280, 720}));
            render.sprites().Open(Platform::AssetFolder::File("sprites"));
            render.sprites().LoadAll();
        }
        scene.CreateObject("Camera").AddComponent<Platform::Camera>();
        store = &scene.CreateObject("StoreAuthentication").AddComponent<StoreAuthentication>();
        back = &scene.CreateObject("BackController").AddComponent<BackController>();
        scene.CreateObject("GameController").AddComponent<NS_Core::NS_Singleton::GameController>();
        auto& assets = scene.CreateObject("UiGraphicAssets").AddComponent<NS_Core::UiGraphicAssets>();
        Scene::FillUiGraphicAssets(assets, Platform::RenderWorld::Of(engine).sprites());
        const Platform::UiBuilder ui;
        Platform::GameObject& country =
            Scene::BuildCountryScreen(scene, ui, 30, Scene::CountriesTuning{}).canvas;
        // The main menu's content area: below its 160-pixel bar, a little inside the edges.
        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "MainMenuCanvas", 15);
        Platform::RectTransform& area = Platform::UiBuilder::Element(canvas.rect(), "LeaderboardsPanel");
        area.SetAnchors({0, 0}, {1, 1});
        area.SetSizeDelta({-80, -210});
        area.SetAnchoredPosition({0, -80});
        panel = &area.gameObject();
        panel->SetActive(false);
        screen.emplace(Scene::BuildLeaderboardPanel(scene, ui, area, &country));
        Settle();
    }
    ~BoardWorld() { BackController::BaseUrl.clear(); }

    LeaderboardPanelsController& tabs() { return screen->tabs; }

    /// Frames until `done`, no request and no picture in flight (at least one, at most 60 s).
    template <class Done> bool Settle(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const Platform::WebClient& web = Platform::WebClient::Of(engine);
        const Platform::ImageDownloader& pictures = Platform::ImageDownloader::Of(engine);
        auto settled = [&] { return done() && web.inFlight() == 0 && pictures.fetchCount() == 0; };
        // At least one frame: what was just switched on starts its requests in it.
        do {
            engine.RunFrame(1.0 / 60.0);
        } while (!settled() && std::chrono::steady_clock::now() < deadline);
        return settled();
    }
    bool Settle() {
        return Settle([] { return true; });
    }
    bool SignIn(const std::string& playerId) {
        services.games->playerId = playerId;
        bool social = false;
        store->SocialLogin([&social] { social = true; }, [&social] { social = true; });
        Settle([&] { return social; });
        bool done = false;
        back->StartRoutine(back->LoginOrRegisterToBack([&done] { done = true; }, [&done] { done = true; }));
        return Settle([&] { return done; }) && StoreAuthentication::IsSignedIn();
    }
    bool SendResult(int stars, float meters) {
        result.storeResultPost.numOfStarsReached = stars;
        result.storeResultPost.numOfMetersReached = meters;
        bool done = false;
        bool sent = false;
        back->StartRoutine(back->MakeRequest(
            BackController::Url(NS_Core::NS_Singleton::SaveDataControllerBackEnd::StoreResultUrl),
            &result.storeResultPost, "POST", result, true, [&done] { done = true; },
            [&done, &sent] { done = sent = true; }));
        Settle([&] { return done; });
        if (!sent) {
            std::fprintf(stderr, "result refused: %s\n", result.responseJson.c_str());
        }
        return sent;
    }
    void Open() {
        panel->SetActive(true);
        Settle([&] { return tabs().TabButtonsInteractable(); });
    }
    void Press(int tab) {
        tabs().buttons[static_cast<std::size_t>(tab)]->Press();
        Settle([&] { return tabs().TabButtonsInteractable(); });
    }
    NS_Core::BackLeaderboard& Board(int tab) {
        return *tabs().panels[static_cast<std::size_t>(tab)]->GetComponent<NS_Core::BackLeaderboard>();
    }
};

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

/// The global board open with its 200 rows (and flags) filled from a seeded server, the player
/// ranked below them: each iteration is one frame while the view sweeps the whole list up and
/// down, one sweep every four seconds of frames. Counters: p50, p99 and the longest frame in ms,
/// heap allocations per frame, and per frame of the view standing still afterwards. `window`
/// null: headless, drawing into the recorder.
void ScrollGlobalBoard(benchmark::State& state, Platform::SdlWindow* window) {
    BenchServer server("leaderboard-bench", 300, false);
    BoardWorld world(server.server->Url(), window);
    if (!world.SignIn("leaderboard-bench-player-5e0c7b21") || !world.SendResult(5, 1)) {
        state.SkipWithError("could not sign in to the server");
        return;
    }
    world.Open();
    world.Press(1);
    NS_Core::BackLeaderboard& board = world.Board(1);
    int rows = 0;
    for (const NS_Core::LeagueScrollItem* row : board.scrollItems) {
        rows += row->gameObject().activeSelf() ? 1 : 0;
    }
    if (rows < 200 || board.scrollRect == nullptr) {
        state.SkipWithError("the board did not fill");
        return;
    }
    Platform::ScrollRect& scroll = *board.scrollRect;
    // A few frames for every row's picture and text to be made once.
    for (int i = 0; i < 240; ++i) {
        scroll.SetVerticalNormalizedPosition(1 - std::abs(1 - 2 * static_cast<float>(i % 240) / 240.0f));
        world.engine.RunFrame(1.0 / 60.0);
        if (window != nullptr) {
            window->Present();
        }
    }
    std::vector<double> frames;
    frames.reserve(1 << 16);
    const std::uint64_t allocationsBefore = HeapAllocations();
    int frame = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scroll.SetVerticalNormalizedPosition(1 - std::abs(1 - 2 * static_cast<float>(frame % 240) / 240.0f));
        world.engine.RunFrame(1.0 / 60.0);
        if (window != nullptr) {
            window->Present();
        }
        frames.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        ++frame;
    }
    const double allocations = static_cast<double>(HeapAllocations() - allocationsBefore);
    // The same view standing still: what a frame allocates without any scrolling, for comparison.
    constexpr int kSteadyFrames = 120;
    const std::uint64_t steadyBefore = HeapAllocations();
    for (int i = 0; i < kSteadyFrames; ++i) {
        world.engine.RunFrame(1.0 / 60.0);
        if (window != nullptr) {
            window->Present();
        }
    }
    const double steadyAllocations = static_cast<double>(HeapAllocations() - steadyBefore) / kSteadyFrames;
    std::sort(frames.begin(), frames.end());
    const auto at = [&frames](double q) {
        return frames.empty()
                   ? 0.0
                   : frames[std::min(frames.size() - 1, static_cast<std::size_t>(q * frames.size()))];
    };
    state.counters["rows"] = rows;
    state.counters["p50_ms"] = at(0.5);
    state.counters["p99_ms"] = at(0.99);
    state.counters["max_ms"] = frames.empty() ? 0.0 : frames.back();
    state.counters["allocs/frame"] = frames.empty() ? 0.0 : allocations / static_cast<double>(frames.size());
    state.counters["still_allocs/frame"] = steadyAllocations;
}

} // namespace

// Scrolling the global board's 200 rows with flags, headless (the game's own work without a
// renderer) and in a real window; for the software renderer run it under Xvfb:
//   xvfb-run -a env SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench
//   --benchmark_filter=Leaderboard
static void BM_LeaderboardScrollHeadless(benchmark::State& state) {
    ScrollGlobalBoard(state, nullptr);
}
BENCHMARK(BM_LeaderboardScrollHeadless)->Iterations(1200)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_LeaderboardScrollInWindow(benchmark::State& state) {
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state);
    if (window) {
        ScrollGlobalBoard(state, window.get());
    }
}
BENCHMARK(BM_LeaderboardScrollInWindow)->Iterations(1200)->Unit(benchmark::kMillisecond)->UseRealTime();

// With LEADERBOARD_SHOTS=<folder>, pictures of every tab in a window of LEADERBOARD_WINDOW
// (WIDTHxHEIGHT, 1280x720 unless given): a running league of twenty players, an ended one, the
// global and country boards, and the signed-out league and global tabs. Nothing without the
// variable:
//   LEADERBOARD_SHOTS=/tmp LEADERBOARD_WINDOW=720x1280 xvfb-run -a -s "-screen 0 2600x2000x24" env
//     SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=LeaderboardShots
static void BM_LeaderboardShots(benchmark::State& state) {
    const char* folder = std::getenv("LEADERBOARD_SHOTS");
    if (folder == nullptr || *folder == '\0') {
        state.SkipWithError("LEADERBOARD_SHOTS is not set");
        return;
    }
    const std::string size = BenchWindowSize("LEADERBOARD_WINDOW");
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "LEADERBOARD_WINDOW");
    if (!window) {
        return;
    }
    const std::filesystem::path out(folder);
    auto name = [&](const char* what) {
        return out / ("leaderboard-" + std::string(what) + "-" + size + ".png");
    };
    for (auto _ : state) {
        for (bool ended : {false, true}) {
            BenchServer server("leaderboard-shots", 300, ended);
            BoardWorld world(server.server->Url(), window.get());
            if (!ended) {
                world.Open();
                SettleAndShoot(world.engine, *window, name("league-signed-out"));
                world.Press(1);
                SettleAndShoot(world.engine, *window, name("global-signed-out"));
                world.panel->SetActive(false);
            }
            for (int i = 0; i < 20; ++i) {
                world.SignIn("leaderboard-shots-player-" + std::to_string(i));
                // Short runs: the server bounds a result by the time its player has had to make it.
                world.SendResult(90 - i * 4, i == 19 ? 1.0f : 10.0f - static_cast<float>(i) * 0.4f);
            }
            world.Open();
            // An ended week shows its final standings with their prizes and relegation marks.
            SettleAndShoot(world.engine, *window, name(ended ? "league-final-standings" : "league"));
            if (ended) {
                continue;
            }
            world.Press(1);
            SettleAndShoot(world.engine, *window, name("global"));
            world.Press(2);
            SettleAndShoot(world.engine, *window, name("country"));
        }
    }
}
BENCHMARK(BM_LeaderboardShots)->Iterations(1)->Unit(benchmark::kMillisecond);
