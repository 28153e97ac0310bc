#include "backend/BackController.h"
#include "backend/SaveDataCodec.h"
#include "backend/SaveDataController.h"
#include "core/GameController.h"
#include "meta/AchievementController.h"
#include "meta/ItemUpgradeController.h"
#include "meta/SkinController.h"
#include "platform/json/Cbor.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "spawning/TutorialController.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

using namespace QuorvexAstronaut::NS_Core;
using namespace QuorvexAstronaut::NS_Core::NS_Singleton;

namespace {

/// A player well into the game: the full catalogues, signed in, with the save controller of a
/// scene, in a folder of the bench's own.
struct SavingPlayer {
    Platform::Engine engine;
    Platform::Scene& scene = engine.CreateScene(1, "bench");
    SaveDataController* save = nullptr;

    SavingPlayer() {
        const std::filesystem::path data = std::filesystem::temp_directory_path() / "astronaut-bench-save";
        std::filesystem::remove_all(data);
        Platform::DataFolder::Set(data);
        scene.CreateObject("game").AddComponent<GameController>();
        scene.CreateObject("tutorial").AddComponent<TutorialController>();
        auto& skins = scene.CreateObject("skins").AddComponent<SkinController>();
        for (int i = 0; i < 12; ++i) {
            skins.skinsInfo.emplace_back(i, 100 + i, i % 3 == 0, 250, "Skin " + std::to_string(i),
                                         "A suit for the long run", false);
        }
        auto& upgrades = scene.CreateObject("upgrades").AddComponent<ItemUpgradeController>();
        for (int i = 0; i < 6; ++i) {
            upgrades.itemsUpgradeInfo.emplace_back(i, "Power-up", "Holds one more charge",
                                                   static_cast<QuorvexAstronaut::NS_Items::ItemType>(i), 0.5f,
                                                   3.0f, 2, 4, 80, 2);
        }
        auto& achievements = scene.CreateObject("achievements").AddComponent<AchievementController>();
        achievements.achievementInfo.resize(17);
        for (AchievementInfo& a : achievements.achievementInfo) {
            a.title = "Achievement";
            a.description = "Do the thing a number of times";
            a.images = {{1, "/img/a1.png"}, {2, "/img/a2.png"}, {3, "/img/a3.png"}};
        }
        auto& back = scene.CreateObject("back").AddComponent<BackController>();
        back.jwtAccess = std::string(600, 'a');
        back.jwtRefresh = std::string(80, 'r');
        save = &scene.CreateObject("save").AddComponent<SaveDataController>();
    }
};

} // namespace

// One whole save as the game makes it: the record collected from the controllers, the tokens
// sealed, CBOR, and the atomic write with its fsync. Reports the file's size.
static void BM_SaveGame(benchmark::State& state) {
    SavingPlayer player;
    for (auto _ : state) {
        player.save->SaveGame();
    }
    state.counters["file_bytes"] = static_cast<double>(
        std::filesystem::file_size(Platform::DataFolder::File(SaveDataController::FILE_NAME)));
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMicrosecond);

// The same record without the disk: collected, sealed and encoded.
static void BM_EncodeSaveRecord(benchmark::State& state) {
    SavingPlayer player;
    for (auto _ : state) {
        SaveData record;
        player.save->SaveData(record);
        benchmark::DoNotOptimize(Platform::EncodeCbor(SaveDataCodec::Encode(record)));
    }
}
BENCHMARK(BM_EncodeSaveRecord)->Unit(benchmark::kMicrosecond);

// Reading the file back at start-up: read, decoded, tokens opened.
static void BM_LoadSavedFile(benchmark::State& state) {
    SavingPlayer player;
    player.save->SaveGame();
    for (auto _ : state) {
        player.save->LoadSavedFile();
        benchmark::DoNotOptimize(player.save->loadedSaveData);
    }
}
BENCHMARK(BM_LoadSavedFile)->Unit(benchmark::kMicrosecond);
