#include "AllocationCounter.h"

#include "app/Autopilot.h"
#include "core/GameController.h"
#include "core/PlayerAssets.h"
#include "core/PoolManager.h"
#include "platform/math/Random.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/null/NullRenderBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/AssetFolder.h"
#include "platform/storage/DataFolder.h"
#include "platform/time/Time.h"
#include "player/Bullet.h"
#include "player/ItemFunctioning.h"
#include "scene/GameScene.h"
#include "scene/SceneLayers.h"
#include "spawning/SpawnLevelController.h"
#include "spawning/Spawner.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60.0;

/// The headless game: the game scene drawn into the recording backend, as `--headless` runs it,
/// with the autopilot flying.
struct HeadlessGame {
    Platform::Engine engine;
    App::Autopilot* pilot = nullptr;

    explicit HeadlessGame(std::uint32_t seed) {
        // Every game is a first start, in a folder of the bench's own.
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "astronaut-bench";
        Platform::DataFolder::Set(data);
        std::error_code ignored;
        std::filesystem::remove(data / "zel.astronaut", ignored);
        Platform::Random::InitState(seed);
        auto& render = Platform::RenderWorld::Of(engine);
        render.SetBackend(std::make_unique<Platform::NullRenderBackend>());
        render.sprites().Open(Platform::AssetFolder::File("sprites"));
        render.sprites().LoadAll();
        engine.RegisterScene(1, "Game", [] { return QuorvexAstronaut::Scene::GameSceneSteps(); });
        engine.LoadScene(1);
        pilot = &engine.activeScene()->CreateObject("Autopilot").AddComponent<App::Autopilot>();
        pilot->hazardMask =
            (1 << QuorvexAstronaut::Scene::kTrapLayer) | (1 << QuorvexAstronaut::Scene::kEnemyBulletLayer);
    }
};

} // namespace

// Headless frames of a run flown by the autopilot, with the spawner filling the field. Argument:
// the physics step in milliseconds x 10 (200: the normal 0.02 s; 20: the 0.002 s of every run
// after the first knock-out). The warm-up lets every spawn group release its first batches, so
// the pools have handed out copies before the measured frames. Time per frame, frames per second
// and heap allocations per frame.
static void BM_RunFlownByTheAutopilot(benchmark::State& state) {
    HeadlessGame game(7);
    game.pilot->runs = 1000000;
    game.pilot->giveUpAfter = 1e9f; // it never lets go: steady flight
    Platform::Time::SetFixedDeltaTime(static_cast<float>(state.range(0)) / 10000.0f);
    for (int i = 0; i < 60 * 40; ++i) {
        game.engine.RunFrame(kFrame);
    }
    const std::uint64_t allocationsBefore = HeapAllocations();
    for (auto _ : state) {
        game.engine.RunFrame(kFrame);
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(HeapAllocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    Platform::Time::SetFixedDeltaTime(0.02f);
}
BENCHMARK(BM_RunFlownByTheAutopilot)->Arg(200)->Arg(20);

// How far the autopilot gets: one run each for seeds 1 to 50, each in a fresh game, reported as
// the distribution of distances in meters (the autopilot gives up after five minutes).
static void BM_AutopilotRunDistances(benchmark::State& state) {
    constexpr int kRuns = 50;
    std::vector<float> meters;
    std::int64_t frames = 0;
    for (auto _ : state) {
        meters.clear();
        for (int seed = 1; seed <= kRuns; ++seed) {
            HeadlessGame game(static_cast<std::uint32_t>(seed));
            game.pilot->runs = 1;
            while (game.pilot->records().empty() && frames < std::int64_t{kRuns} * 60 * 400) {
                game.engine.RunFrame(kFrame);
                ++frames;
            }
            if (!game.pilot->records().empty()) {
                meters.push_back(game.pilot->records().front().meters);
            }
        }
    }
    std::sort(meters.begin(), meters.end());
    auto at = [&](double q) {
        return meters.empty()
                   ? 0.0
                   : static_cast<double>(meters[static_cast<std::size_t>(q * (meters.size() - 1))]);
    };
    state.counters["runs"] = static_cast<double>(meters.size());
    state.counters["min_m"] = at(0);
    state.counters["p25_m"] = at(0.25);
    state.counters["median_m"] = at(0.5);
    state.counters["p75_m"] = at(0.75);
    state.counters["max_m"] = at(1);
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_AutopilotRunDistances)->Iterations(1)->Unit(benchmark::kSecond);

// Headless frames of a run with the fire barrage firing every gun ten times a second into an
// emptied sky (the spawner stopped, the field cleared), so no bullet is spent on a trap; the
// pooled bullets are slowed to 8 units a second so the whole pool of 100 is in flight at once.
// Time per frame, frames per second, heap allocations per frame and the bullets in flight.
// Contacts do not knock the astronaut out (as under a shield), so one run lasts the whole
// measurement.
static void BM_RunWithTheBarrageFiring(benchmark::State& state) {
    HeadlessGame game(11);
    game.pilot->runs = 1000000;
    game.pilot->giveUpAfter = 1e9f;
    for (int i = 0; i < 60 * 15; ++i) {
        game.engine.RunFrame(kFrame);
    }
    using QuorvexAstronaut::NS_Core::NS_Singleton::GameController;
    using QuorvexAstronaut::NS_Core::NS_Singleton::PoolManager;
    const auto& bulletPool = PoolManager::controller->poolDictionary.at(
        QuorvexAstronaut::NS_Core::PlayerAssets::controller->bulletPrefab.id());
    for (const auto& copy : bulletPool.copies) {
        copy.gob->GetComponent<QuorvexAstronaut::NS_PlayerAssets::Bullet>()->moveSpeed = 480;
    }
    auto* items = GameController::controller->playerTransform->gameObject()
                      .GetComponent<QuorvexAstronaut::NS_Player::ItemFunctioning>();
    auto& barrage = items->burstButton;
    barrage.counter = 1;
    barrage.stackedTime = 1e6f; // runs for the whole measurement
    barrage.UpdateStackedTimeForOneUse();
    QuorvexAstronaut::Spawner::controller->gameObject().SetActive(false);
    PoolManager::controller->DisableAllObjectsInAllPools();
    // The astronaut holds its height in the middle of the view instead of flying the autopilot's
    // lanes, so the fan of shots stays inside the view.
    game.pilot->gameObject().SetActive(false);
    auto* body =
        GameController::controller->playerTransform->gameObject().GetComponent<Platform::Rigidbody2D>();
    GameController::controller->playerTransform->SetPosition(
        {GameController::controller->playerTransform->position().x, 0, 0});
    body->SetConstraints(Platform::RigidbodyConstraints2D::FreezePositionY |
                         Platform::RigidbodyConstraints2D::FreezeRotation);
    items->ActivateBurstFireStackButton();
    GameController::controller->canDie = false;
    for (int i = 0; i < 60 * 3; ++i) {
        game.engine.RunFrame(kFrame);
    }
    const std::uint64_t allocationsBefore = HeapAllocations();
    std::int64_t inFlight = 0;
    for (auto _ : state) {
        game.engine.RunFrame(kFrame);
        for (const auto& copy : bulletPool.copies) {
            inFlight += copy.gob->activeSelf() ? 1 : 0;
        }
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(HeapAllocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["bullets"] =
        benchmark::Counter(static_cast<double>(inFlight), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RunWithTheBarrageFiring);

// Headless frames of a dense late run: every difficulty level applied (level 7), after the first
// knock-out (the 0.002 s physics step of every later run), flown by the autopilot. Contacts do
// not knock the astronaut out (as under a shield), so the field fills and stays full. Time per
// frame, frames per second, heap allocations per frame and the pooled copies in play.
static void BM_DenseLateRun(benchmark::State& state) {
    HeadlessGame game(13);
    game.pilot->runs = 1000000;
    game.pilot->giveUpAfter = 1e9f;
    Platform::Time::SetFixedDeltaTime(0.002f);
    for (int i = 0; i < 60 * 2; ++i) {
        game.engine.RunFrame(kFrame);
    }
    using QuorvexAstronaut::NS_Core::NS_Singleton::GameController;
    using QuorvexAstronaut::NS_Core::NS_Singleton::PoolManager;
    GameController::controller->canDie = false;
    for (int level = 1; level <= QuorvexAstronaut::SpawnLevelController::kLastLevel; ++level) {
        QuorvexAstronaut::SpawnLevelController::Controller()->SpawningRulesByRateCounter(level);
    }
    for (int i = 0; i < 60 * 30; ++i) {
        game.engine.RunFrame(kFrame);
    }
    const std::uint64_t allocationsBefore = HeapAllocations();
    std::int64_t inPlay = 0;
    for (auto _ : state) {
        game.engine.RunFrame(kFrame);
        for (const auto& [id, pool] : PoolManager::controller->poolDictionary) {
            for (const auto& copy : pool.copies) {
                inPlay += copy.gob->activeSelf() ? 1 : 0;
            }
        }
    }
    state.counters["allocs/frame"] = benchmark::Counter(
        static_cast<double>(HeapAllocations() - allocationsBefore), benchmark::Counter::kAvgIterations);
    state.counters["frames/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["in_play"] =
        benchmark::Counter(static_cast<double>(inPlay), benchmark::Counter::kAvgIterations);
    Platform::Time::SetFixedDeltaTime(0.02f);
}
BENCHMARK(BM_DenseLateRun);
