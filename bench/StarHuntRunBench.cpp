/*
 * Times headless frames of a run flown with the star hunt on, and takes pictures of the hunt's
 * interface in a real window. The timed benchmark loads the game scene, adds the hunt controller
 * and the pilot, plays ahead untimed, then gathers allocations and live stars over the measured
 * frames. The picture benchmark builds a small world in ShotWorld, pushes made-up player and hunt
 * state through Set, and shoots after each change. Order matters in both: warm-up comes before the
 * first counter reading, and state comes before the picture that shows it.
 */
#include "AllocationCounter.h"
#include "BenchWindow.h"

#include "app/Autopilot.h"
#include "backend/BackController.h"
#include "backend/InternetController.h"
#include "backend/StoreAuthentication.h"
#include "core/ItemAssets.h"
#include "core/PoolManager.h"
#include "meta/LeagueScrollItem.h"
#include "meta/StarHuntBackLeaderboard.h"
#include "meta/StarHuntButton.h"
#include "meta/StarHuntController.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/services/headless/HeadlessServices.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiBuilder.h"
#include "scene/GameScene.h"
#include "scene/SceneLayers.h"
#include "scene/StarHuntScreen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

namespace {

using QuorvexAstronaut::NS_Core::NS_Singleton::BackController;
using QuorvexAstronaut::NS_Core::NS_Singleton::StarHuntController;

// A fixed step, so game time advances equally per frame however fast the machine is; 60 frames
// make one second of play.
constexpr double kFrame = 1.0 / 60.0;

/// The stars of the hunt in play now.
int StarsInPlay() {
    // Both are static pointers that can be unset; a missing one counts as no stars instead of
    // ending the benchmark.
    const auto* items = QuorvexAstronaut::NS_Core::ItemAssets::controller;
    const auto* pools = QuorvexAstronaut::NS_Core::NS_Singleton::PoolManager::controller;
    if (items == nullptr || pools == nullptr) {
        return 0;
    }
    // Pools are keyed by the prefab's id. A lookup with find adds no entry when the star has no
    // pool yet.
    const auto found = pools->poolDictionary.find(items->starPickUp.id());
    if (found == pools->poolDictionary.end()) {
        return 0;
    }
    int live = 0;
    // Copies in the pool may be inactive, so its size is not the answer: ten copies with three
    // active give 3.
    for (const auto& copy : found->second.copies) {
        live += copy.gob->activeSelf() ? 1 : 0;
    }
    return live;
}

} // namespace

// Headless frames of a run flown by the autopilot while the star hunt runs, so the spawner's
// star routine releases its batches beside the traps and items. Time per frame, frames per
// second, heap allocations per frame and the hunt's stars in play.
static void BM_StarHuntRun(benchmark::State& state) {
    Platform::Engine engine;
    // The bench gets its own data folder, set before the scene loads, and the file an earlier run
    // may have left there is removed.
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "astronaut-bench-hunt";
    Platform::DataFolder::Set(data);
    std::error_code ignored;
    // The overload with an error code does not throw, so a file that is not there, as on a first
    // run, is no problem.
    std::filesystem::remove(data / "zel.astronaut", ignored);
    // A fixed seed starts the random sequence at the same point in repeated runs, which keeps
    // their timings comparable.
    Platform::Random::InitState(17);
    auto& render = Platform::RenderWorld::Of(engine);
    render.SetBackend(std::make_unique<Platform::NullRenderBackend>());
    // Sprites are opened and loaded before the scene, which keeps that cost out of the timed loop.
    render.sprites().Open(Platform::AssetFolder::File("sprites"));
    render.sprites().LoadAll();
    engine.RegisterScene(1, "Game", [] { return QuorvexAstronaut::Scene::GameSceneSteps(); });
    engine.LoadScene(1);
    // The controller goes into the active scene, so this must follow LoadScene. The hunt is
    // switched on before the first frame runs.
    auto& hunt = engine.activeScene()->CreateObject("StarHuntController").AddComponent<StarHuntController>();
    hunt.isStarHuntActive = true;
    auto* pilot = &engine.activeScene()->CreateObject("Autopilot").AddComponent<App::Autopilot>();
    // One bit per layer: a layer numbered 3 would add 8 to the mask.
    pilot->hazardMask =
        (1 << QuorvexAstronaut::Scene::kTrapLayer) | (1 << QuorvexAstronaut::Scene::kEnemyBulletLayer);
    // Huge values for both, meant to keep either limit from being reached during the measured
    // frames.
    pilot->runs = 1000000;
    pilot->giveUpAfter = 1e9f;
    // 2400 untimed frames, 40 seconds of game time, so measuring starts in the middle of play and
    // not at an empty start.
    for (int i = 0; i < 60 * 40; ++i) {
        engine.RunFrame(kFrame);
    }
    std::int64_t stars = 0;
    // Read after the warm-up, so the subtraction below leaves out what setup allocated.
    const std::uint64_t allocationsBefore = HeapAllocations();
    for (auto _ : state) {
        engine.RunFrame(kFrame);
        // Walking the pool is not part of a frame, so its time is left out. The allocation count
        // is not paused: anything StarsInPlay allocated would show up in allocs/frame.
        state.PauseTiming();
        stars += StarsInPlay();
        state.ResumeTiming();
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(HeapAllocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    // A rate is divided by the measured time, which excludes the paused stretches.
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    // The sum is averaged over the frames: 3 stars in one and 5 in the next report as 4.
    state.counters["stars"] =
        benchmark::Counter(static_cast<double>(stars), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StarHuntRun);

namespace {

/// The event screen and the home button drawn into a window without a server: the hunt's state
/// and the profile are set as the server would have sent them.
struct ShotWorld {
    // Declared first because the scene's initializer below calls it; it is also destroyed last,
    // after the screen and the button.
    Platform::Engine engine;
    Platform::Scene& scene = engine.CreateScene(1, "hunt-shots");
    QuorvexAstronaut::NS_Core::NS_Singleton::StoreAuthentication* store = nullptr;
    BackController* back = nullptr;
    StarHuntController* hunt = nullptr;
    // Optional because the builders need a scene the constructor has already populated; emplace
    // fills both there.
    std::optional<QuorvexAstronaut::Scene::StarHuntScreen> screen;
    std::optional<QuorvexAstronaut::Scene::StarHuntHomeButton> button;
    Platform::GameObject* home = nullptr;

    explicit ShotWorld(Platform::SdlWindow& window) {
        BackController::BaseUrl.clear();
        DrawInto(engine, window);
        scene.CreateObject("Camera").AddComponent<Platform::Camera>();
        store = &scene.CreateObject("StoreAuthentication")
                     .AddComponent<QuorvexAstronaut::NS_Core::NS_Singleton::StoreAuthentication>();
        back = &scene.CreateObject("BackController").AddComponent<BackController>();
        hunt = &scene.CreateObject("StarHuntController").AddComponent<StarHuntController>();
        const Platform::UiBuilder ui;
        screen.emplace(QuorvexAstronaut::Scene::BuildStarHuntScreen(scene, ui, 20));
        Platform::Canvas& canvas = Platform::UiBuilder::MakeCanvas(scene, "HomeCanvas", 10);
        home = &canvas.gameObject();
        Platform::RectTransform& slot = Platform::UiBuilder::Element(canvas.rect(), "HuntSlot", {560, 300});
        Platform::UiBuilder::Place(slot, Platform::UiBuilder::Anchor::Center);
        button.emplace(QuorvexAstronaut::Scene::BuildStarHuntHomeButton(scene, ui, slot, nullptr));
        // These pointers lead into the two optionals, so the world must stay in place while the
        // hunt updates its timers.
        hunt->timersToUpdate = {&screen->countdown, &button->countdown};
        engine.RunFrame(kFrame);
    }
    /// The hunt's state, the profile and the signed-in flags, then the button configured.
    void Set(bool signedIn, bool active, bool finished, int rank, int prize) {
        store->isSocialLoggedIn = signedIn;
        store->isLoggedInBackend = signedIn;
        hunt->isStarHuntActive = active;
        hunt->isStarHuntFinished = finished;
        auto& user = back->loginInfo.loginResponse.user;
        user.username = "NovaRider";
        user.starHuntRank = rank;
        // Rank 0 stands for a player without a place, who therefore has no score either.
        user.currentStarHuntScore = rank == 0 ? 0 : 1240;
        user.gemPrize = prize;
        user.honorPoints = 350;
        // Two days, three hours and four minutes: 51 * 3600 + 240 = 183840 seconds.
        hunt->remainingStarHuntTime = std::chrono::seconds{(2 * 24 + 3) * 3600 + 4 * 60};
        hunt->UpdateTimerText();
        button->button.ConfigButton();
    }
};

} // namespace

// With STARHUNT_SHOTS=<folder>, pictures of the home button in its four states and of the event
// screen (running, prize waiting, ended without a prize) in a window of STARHUNT_WINDOW
// (WIDTHxHEIGHT, 1280x720 unless given). Nothing without the variable:
//   STARHUNT_SHOTS=/tmp STARHUNT_WINDOW=720x1280 xvfb-run -a -s "-screen 0 2600x2000x24" env
//     SDL_RENDER_DRIVER=software build/release/bench/astronaut_bench --benchmark_filter=StarHuntShots
static void BM_StarHuntShots(benchmark::State& state) {
    const char* folder = std::getenv("STARHUNT_SHOTS");
    // An empty variable is treated like an unset one.
    if (folder == nullptr || *folder == '\0') {
        state.SkipWithError("STARHUNT_SHOTS is not set");
        return;
    }
    const std::string size = BenchWindowSize("STARHUNT_WINDOW");
    std::unique_ptr<Platform::SdlWindow> window = OpenBenchWindow(state, "STARHUNT_WINDOW");
    if (!window) {
        return;
    }
    const std::filesystem::path out(folder);
    // For example "button-running" at 1280x720 becomes starhunt-button-running-1280x720.png in the
    // folder.
    auto name = [&](const char* what) {
        return out / ("starhunt-" + std::string(what) + "-" + size + ".png");
    };
    for (auto _ : state) {
        // The world lives inside the loop and the window outside it, so the engine is gone before
        // the window it draws into.
        ShotWorld world(*window);
        // Not connected: the internet watch is not in this world, so the button says sign in.
        world.Set(false, true, false, 3, 0);
        SettleAndShoot(world.engine, *window, name("button-no-internet"));
        // Installed after the first picture, which needs the unconnected state, and held until the
        // end of the iteration.
        [[maybe_unused]] Platform::HeadlessServices services = Platform::InstallHeadlessServices(true);
        world.scene.CreateObject("InternetController")
            .AddComponent<QuorvexAstronaut::NS_Core::NS_Singleton::InternetController>();
        world.Set(true, false, false, 0, 0);
        SettleAndShoot(world.engine, *window, name("button-starting-soon"));
        world.Set(true, true, false, 7, 0);
        SettleAndShoot(world.engine, *window, name("button-running"));
        world.Set(true, false, true, 2, 600);
        SettleAndShoot(world.engine, *window, name("button-prize"));

        // The event screen over the home screen; its board fetches nothing without a server.
        world.home->SetActive(false);
        world.screen->canvas.gameObject().SetActive(true);
        for (std::size_t i = 0; i < 12; ++i) {
            // Rows as a fetch of the board fills them.
            static const char* kNames[] = {"Orion",     "Vega",   "Lyra", "Castor", "Deneb",   "Rigel",
                                           "NovaRider", "Altair", "Mira", "Sirius", "Electra", "Atlas"};
            static const int kPrizes[] = {1000, 600, 400, 200, 200, 200, 200, 200, 200, 200, 80, 80};
            // The board must have at least 12 rows. Scores fall by 130 a row, from 2400 to 970.
            auto& row = *world.screen->board.scrollItems[i];
            row.gameObject().SetActive(true);
            row.rankText->SetText(std::to_string(i + 1));
            row.playerNameText->SetText(kNames[i]);
            row.starPointsText->SetText(std::to_string(2400 - static_cast<int>(i) * 130));
            row.ConfigurePrizeAmountStarHunt(kPrizes[i]);
            // Index 6 is rank 7, NovaRider, the player Set describes; that row alone gets a
            // visible background.
            row.ChangeBackgroundImageColor(i == 6 ? Platform::Color{1, 1, 1, 0.25f}
                                                  : Platform::Color{1, 1, 1, 0});
        }
        world.Set(true, true, false, 7, 0);
        // Set configures the home button but not this screen, so the screen is switched off and on
        // to open again with the new state.
        world.screen->canvas.gameObject().SetActive(false);
        world.screen->canvas.gameObject().SetActive(true);
        SettleAndShoot(world.engine, *window, name("screen-running"));
        world.screen->canvas.gameObject().SetActive(false);
        world.Set(true, false, true, 2, 600);
        world.screen->canvas.gameObject().SetActive(true);
        SettleAndShoot(world.engine, *window, name("screen-prize"));
        world.screen->canvas.gameObject().SetActive(false);
        // Finished like the picture before, but with rank 0, hence score 0, and -1 in place of the
        // 600 prize.
        world.Set(true, false, true, 0, -1);
        world.screen->canvas.gameObject().SetActive(true);
        SettleAndShoot(world.engine, *window, name("screen-ended"));
    }
}
// One fixed iteration, since the library would otherwise choose a count itself and could write the
// pictures repeatedly.
BENCHMARK(BM_StarHuntShots)->Iterations(1)->Unit(benchmark::kMillisecond);
