#include "backend/SaveDataController.h"
#include "backend/BackController.h"
#include "backend/SaveDataCodec.h"
#include "core/CanvasController.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/MusicController.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/AchievementController.h"
#include "meta/ItemUpgradeController.h"
#include "meta/SkinController.h"
#include "platform/json/Cbor.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "services/InAppRatingController.h"
#include "spawning/TutorialController.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace QuorvexAstronaut;
using NS_Core::SaveData;
using NS_Core::SaveDataCodec;
using NS_Core::SkinInfo;
using namespace NS_Core::NS_Singleton;

namespace {

constexpr const char* kAccess = "eyJhbGciOiJIUzI1NiJ9.access-token-of-the-player";
constexpr const char* kRefresh = "refresh-token-7f3a9c0e55";

std::vector<SkinInfo> Catalogue(int count, const std::string& prefix) {
    std::vector<SkinInfo> skins;
    for (int i = 0; i < count; ++i) {
        skins.emplace_back(i, 100 + i, false, 50 * i, prefix + std::to_string(i), "", false);
    }
    return skins;
}

/// The data folder of one test with every controller the save file fills; each `Start` makes the
/// scene of a new app start over that folder, with the save controller made last as the game
/// makes it.
struct SaveWorld {
    PlatformTest::TempFolder data;
    std::optional<TestSupport::TestWorld> world;
    GameController* game = nullptr;
    MusicController* music = nullptr;
    FXAudioController* effects = nullptr;
    UI_AudioController* interface = nullptr;
    TutorialController* tutorial = nullptr;
    SkinController* skins = nullptr;
    ItemUpgradeController* upgrades = nullptr;
    AchievementController* achievements = nullptr;
    InAppRatingController* rating = nullptr;
    BackController* back = nullptr;
    SaveDataController* save = nullptr;

    SaveWorld() {
        // The key lives in a key file of the test's own data folder, never in a desktop keyring.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        Platform::DataFolder::Set(data.Path());
    }
    ~SaveWorld() {
        world.reset();
        Platform::DataFolder::Reset();
        NS_Core::VibrationController::isVibrationOn = true;
    }

    std::filesystem::path File() const { return data.File("zel.astronaut"); }

    /// A new app start: `catalogue` is the scene's skin list before the file is read.
    void Start(int catalogue = 10) {
        world.reset();
        world.emplace();
        NS_Core::VibrationController::isVibrationOn = false;
        game = &world->Create("game").AddComponent<GameController>();
        music = &world->Create("music").AddComponent<MusicController>();
        effects = &world->Create("effects").AddComponent<FXAudioController>();
        interface = &world->Create("interface").AddComponent<UI_AudioController>();
        tutorial = &world->Create("tutorial").AddComponent<TutorialController>();
        skins = &world->Create("skins").AddComponent<SkinController>();
        skins->skinsInfo = Catalogue(catalogue, "catalogue ");
        upgrades = &world->Create("upgrades").AddComponent<ItemUpgradeController>();
        achievements = &world->Create("achievements").AddComponent<AchievementController>();
        rating = &world->Create("rating").AddComponent<InAppRatingController>();
        back = &world->Create("back").AddComponent<BackController>();
        save = &world->Create("save").AddComponent<SaveDataController>();
    }

    /// The record as the file holds it, tokens sealed.
    SaveData Stored() const {
        const std::optional<std::string> bytes = Platform::ReadTextFile(File());
        EXPECT_TRUE(bytes);
        const std::optional<Platform::JsonValue> tree = Platform::DecodeCbor(bytes.value_or(""));
        EXPECT_TRUE(tree);
        std::string error;
        const std::optional<SaveData> record = SaveDataCodec::Decode(tree.value_or(nullptr), &error);
        EXPECT_TRUE(record) << error;
        return record.value_or(SaveData{});
    }

    std::vector<std::filesystem::path> FolderEntries() const {
        std::vector<std::filesystem::path> entries;
        for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
            entries.push_back(entry.path().filename());
        }
        return entries;
    }
};

} // namespace

TEST(SaveDataController, AFirstStartWritesANewPlayersRecord) {
    SaveWorld w;
    w.Start();
    EXPECT_FALSE(w.save->hasLocalSaveData);
    EXPECT_TRUE(w.save->PlayBackStory()) << "a new player sees the back story";
    w.game->beaconPos = 123; // whatever the scene started with
    NS_Core::VibrationController::isVibrationOn = true;
    w.save->LoadAtStart();

    ASSERT_TRUE(std::filesystem::exists(w.File()));
    const SaveData stored = w.Stored();
    EXPECT_TRUE(stored.isMusicOn);
    EXPECT_TRUE(stored.isAudioOn);
    EXPECT_TRUE(stored.isUiAudioOn);
    EXPECT_FALSE(stored.isVibratonOn);
    EXPECT_EQ(stored.selectedSkinID, 0);
    EXPECT_FLOAT_EQ(stored.beaconPos, -10);
    EXPECT_EQ(stored.tutorialChecksInfo, NS_Core::TutorialChecksInfo{}) << "all ten flags true";
    EXPECT_EQ(stored.jwtAccess, "");

    w.Start();
    EXPECT_TRUE(w.save->hasLocalSaveData);
    EXPECT_FALSE(w.save->PlayBackStory()) << "the back story comes once";
}

TEST(SaveDataController, EverySettingAndBalanceComesBackOnTheNextStart) {
    SaveWorld w;
    w.Start();
    w.save->LoadAtStart();
    w.music->isMusicOn = false;
    w.effects->isAudioOn = false;
    w.interface->isAudioOn = false;
    NS_Core::VibrationController::isVibrationOn = true;
    w.skins->selectedSkinID = 2;
    w.game->metersPassedHighscore = 321.5f;
    w.game->starsCollectedSum = 77;
    w.game->gemsSum = 42;
    w.game->beaconPos = 480;
    w.game->offlineModeStorage = {5, 3};
    w.tutorial->tutorialChecksInfo.isLaserTutorialOn = false;
    w.tutorial->tutorialChecksInfo.isGemTutorialOn = false;
    w.upgrades->itemsUpgradeInfo = {{7, "Laser", "longer", NS_Items::Laser, 0.5f, 3, 3, 4, 80, 2}};
    w.upgrades->itemsUpgradeInfo[0].itemUserId = 99;
    w.rating->askedForReview = true;
    w.save->SaveGame();

    w.Start(3);
    EXPECT_FALSE(w.music->isMusicOn);
    EXPECT_FALSE(w.effects->IsAudioOn());
    EXPECT_FALSE(w.interface->IsAudioOn());
    EXPECT_TRUE(NS_Core::VibrationController::isVibrationOn);
    EXPECT_EQ(w.skins->selectedSkinID, 2);
    EXPECT_FLOAT_EQ(w.game->beaconPos, 480);
    EXPECT_EQ(w.game->offlineModeStorage, (NS_Core::OfflineModeStorage{5, 3}));
    EXPECT_FALSE(w.tutorial->tutorialChecksInfo.isLaserTutorialOn);
    EXPECT_FALSE(w.tutorial->tutorialChecksInfo.isGemTutorialOn);
    EXPECT_TRUE(w.tutorial->tutorialChecksInfo.isStarBasicPickUpTutorialOn)
        << "the copy keeps each flag apart";
    EXPECT_TRUE(w.rating->askedForReview);
    ASSERT_EQ(w.upgrades->itemsUpgradeInfo.size(), 1u);
    EXPECT_EQ(w.upgrades->itemsUpgradeInfo[0].currentItemNoOfSlots, 3);
    EXPECT_EQ(w.upgrades->itemsUpgradeInfo[0].itemUserId, 0) << "the backend's id is not kept";
    w.save->LoadAtStart();
    EXPECT_FLOAT_EQ(w.game->metersPassedHighscore, 321.5f) << "offline, the balances come from the file";
    EXPECT_EQ(w.game->starsCollectedSum, 77);
    EXPECT_EQ(static_cast<int>(w.game->gemsSum), 42);
}

TEST(SaveDataController, SavedListsGoOverTheCataloguesByPosition) {
    SaveWorld w;
    w.Start(3);
    w.skins->skinsInfo[1].isUnlocked = true;
    w.skins->skinsInfo[2].isPromo = true;
    w.save->SaveGame();

    w.Start(10);
    ASSERT_EQ(w.skins->skinsInfo.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(w.skins->skinsInfo[i].name, "catalogue " + std::to_string(i)) << "the same catalogue order";
    }
    EXPECT_TRUE(w.skins->skinsInfo[1].isUnlocked) << "entries 0 to 2 come from the file";
    EXPECT_FALSE(w.skins->skinsInfo[2].isPromo) << "the promotion flag never comes back";
    EXPECT_FALSE(w.skins->skinsInfo[5].isUnlocked);

    // No achievements saved: both lists stay as the scene made them.
    w.Start(10);
    ASSERT_TRUE(w.save->loadedSaveData);
    EXPECT_TRUE(w.save->loadedSaveData->achievementInfo.empty());
    w.achievements->achievementInfo.resize(17);
    w.achievements->offlineModeAchievementsWithProgress.resize(2);
    w.save->LoadAchievementInfo();
    EXPECT_EQ(w.achievements->achievementInfo.size(), 17u);
    EXPECT_EQ(w.achievements->offlineModeAchievementsWithProgress.size(), 2u);
}

TEST(SaveDataController, SavedAchievementsRebuildTheOfflineListAndReplaceByPosition) {
    SaveWorld w;
    w.Start();
    w.achievements->achievementInfo.resize(2);
    w.achievements->achievementInfo[0].currentCount = 5;
    w.achievements->achievementInfo[1].images = {{1, "a.png"}, {2, "b.png"}};
    w.save->SaveGame();
    w.Start();
    ASSERT_TRUE(w.save->loadedSaveData);
    w.achievements->achievementInfo.resize(17);
    w.achievements->offlineModeAchievementsWithProgress.resize(9);
    w.save->LoadAchievementInfo();
    EXPECT_EQ(w.achievements->offlineModeAchievementsWithProgress.size(), 2u);
    ASSERT_EQ(w.achievements->achievementInfo.size(), 17u);
    EXPECT_EQ(w.achievements->achievementInfo[0].currentCount, 5);
    EXPECT_EQ(w.achievements->achievementInfo[1].images.size(), 2u);
}

TEST(SaveDataController, TokensAreKeptSealedAndOnlyInPairs) {
    SaveWorld w;
    w.Start();
    w.back->jwtAccess = kAccess;
    w.back->jwtRefresh = kRefresh;
    w.save->SaveGame();
    const std::string bytes = Platform::ReadTextFile(w.File()).value_or("");
    ASSERT_FALSE(bytes.empty());
    for (const std::string token : {kAccess, kRefresh, "access-token", "7f3a9c0e55"}) {
        EXPECT_EQ(bytes.find(token), std::string::npos) << token << " is in the file in the clear";
    }
    EXPECT_NE(w.Stored().jwtAccess, "");

    w.Start();
    EXPECT_EQ(w.back->jwtAccess, kAccess) << "the same machine and user read them back";
    EXPECT_EQ(w.back->jwtRefresh, kRefresh);

    // An access token alone is not kept.
    w.back->jwtRefresh.clear();
    w.save->SaveGame();
    EXPECT_EQ(w.Stored().jwtAccess, "");
    EXPECT_EQ(w.Stored().jwtRefresh, "");
}

TEST(SaveDataController, AFileFromAnotherMachineLoadsWithEmptyTokens) {
    SaveWorld w;
    w.Start();
    w.back->jwtAccess = kAccess;
    w.back->jwtRefresh = kRefresh;
    w.game->starsCollectedSum = 12;
    w.save->SaveGame();
    // The other machine has its own key: here, the key file is gone and a new one is made.
    std::filesystem::remove(w.data.File("save-tokens.key"));
    w.Start();
    ASSERT_TRUE(w.save->loadedSaveData) << "the rest of the record loads";
    EXPECT_EQ(w.save->loadedSaveData->starsCollectedSum, 12);
    EXPECT_EQ(w.back->jwtAccess, "");
    EXPECT_EQ(w.back->jwtRefresh, "");
}

TEST(SaveDataController, MissingEmptyAndUnreadableFiles) {
    struct Case {
        const char* what;
        std::optional<std::string> content;
        bool hasLocalSaveData;
        bool keptAside;
    };
    const Case cases[] = {
        {"missing", std::nullopt, false, false},
        {"empty", std::string(), false, false},
        {"not a save", std::string("\xa1\x61x\x01", 4), true, true},
        {"garbage", std::string("this is not CBOR at all"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveWorld w;
        if (c.content) {
            ASSERT_TRUE(Platform::WriteFileAtomically(w.File(), *c.content));
        }
        w.Start();
        EXPECT_FALSE(w.save->loadedSaveData);
        EXPECT_EQ(w.save->hasLocalSaveData, c.hasLocalSaveData);
        EXPECT_EQ(w.save->PlayBackStory(), !c.hasLocalSaveData);
        std::optional<std::filesystem::path> aside;
        for (const auto& name : w.FolderEntries()) {
            if (name.string().starts_with("zel.astronaut.unreadable-")) {
                aside = w.data.File(name.string());
            }
        }
        EXPECT_EQ(aside.has_value(), c.keptAside);
        if (aside) {
            EXPECT_EQ(Platform::ReadTextFile(*aside), c.content) << "kept whole";
        }
        w.save->LoadAtStart();
        EXPECT_TRUE(w.Stored().isMusicOn) << "a new record replaces it";
    }
}

TEST(SaveDataController, ASaveCutShortAtAnyByteLeavesThePreviousSaveWhole) {
    SaveWorld w;
    w.Start();
    w.game->starsCollectedSum = 1;
    w.save->SaveGame();
    const std::string before = Platform::ReadTextFile(w.File()).value_or("");
    w.game->starsCollectedSum = 2;
    w.skins->skinsInfo[0].name = "a longer name that makes the new record longer than the old one";
    NS_Core::SaveData next;
    w.save->SaveData(next);
    const std::size_t size = Platform::EncodeCbor(SaveDataCodec::Encode(next)).size();
    // Every byte is a cut in the file layer's own test; here a cut in every stretch of the record.
    for (std::size_t cut = 0; cut < size; cut += 37) {
        SCOPED_TRACE(cut);
        Platform::SimulateFullDiskAfter(cut);
        EXPECT_FALSE(w.save->Write(next));
        Platform::SimulateFullDiskAfter(std::nullopt);
        EXPECT_EQ(Platform::ReadTextFile(w.File()), before);
    }
    // A crash mid-write leaves a partial temporary file beside the save; it is never read.
    ASSERT_TRUE(Platform::WriteFileAtomically(w.data.File("zel.astronaut.tmp-1-0"), before.substr(0, 9)));
    w.Start();
    ASSERT_TRUE(w.save->loadedSaveData);
    EXPECT_EQ(w.save->loadedSaveData->starsCollectedSum, 1);
}

TEST(SaveDataCodec, AFileOfAnOlderOrNewerVersionLoadsByFieldName) {
    SaveData saved;
    saved.starsCollectedSum = 31;
    saved.skinsInfo = Catalogue(2, "old ");
    Platform::JsonValue tree = SaveDataCodec::Encode(saved);
    Platform::JsonValue::Object fields;
    for (const Platform::JsonMember& m : tree.Find("fields")->Members()) {
        if (m.key != "askedForReview" && m.key != "countriesInfo") { // not there yet in the older version
            fields.push_back(m);
        }
    }
    Platform::JsonValue added = Platform::JsonValue::MakeObject();
    added["type"] = "Int32";
    added["value"] = 5;
    fields.push_back({"aFieldOfALaterVersion", added});
    Platform::JsonValue wrongType = Platform::JsonValue::MakeObject();
    wrongType["type"] = "String";
    wrongType["value"] = "loud";
    for (Platform::JsonMember& m : fields) {
        if (m.key == "isMusicOn") {
            m.value = wrongType;
        }
    }
    tree["fields"] = Platform::JsonValue(std::move(fields));
    std::string error;
    std::vector<std::string> problems;
    const std::optional<SaveData> loaded =
        SaveDataCodec::Decode(*Platform::DecodeCbor(Platform::EncodeCbor(tree)), &error, &problems);
    ASSERT_TRUE(loaded) << error;
    EXPECT_EQ(loaded->starsCollectedSum, 31);
    ASSERT_EQ(loaded->skinsInfo.size(), 2u);
    EXPECT_EQ(loaded->skinsInfo[1].name, "old 1");
    EXPECT_FALSE(loaded->askedForReview) << "a missing field keeps the new record's value";
    EXPECT_TRUE(loaded->isMusicOn) << "a field of another type is passed over";
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("isMusicOn"), std::string::npos);
}

TEST(SaveDataController, MutatedSaveFilesNeverBreakTheLoader) {
    SaveWorld w;
    w.Start();
    w.skins->skinsInfo[0].isUnlocked = true;
    w.achievements->achievementInfo.resize(2);
    w.achievements->achievementInfo[1].images = {{1, "x"}};
    w.back->jwtAccess = kAccess;
    w.back->jwtRefresh = kRefresh;
    w.save->SaveGame();
    const std::string valid = Platform::ReadTextFile(w.File()).value_or("");
    ASSERT_FALSE(valid.empty());

    std::mt19937 random(20261223);
    int loaded = 0;
    constexpr int kMutations = 400;
    for (int i = 0; i < kMutations; ++i) {
        std::string bytes = valid;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !bytes.empty(); ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<char>(bytes[at] ^ (1 << (random() % 8)));
                break;
            case 1:
                bytes.insert(at, 1, static_cast<char>(random()));
                break;
            case 2:
                bytes.erase(at, 1 + random() % 8);
                break;
            default:
                bytes.resize(at);
            }
        }
        ASSERT_TRUE(Platform::WriteFileAtomically(w.File(), bytes));
        w.save->LoadSavedFile(); // never throws, never crashes: it loads or keeps the file aside
        loaded += w.save->loadedSaveData ? 1 : 0;
        for (const auto& name : w.FolderEntries()) {
            if (name.string().starts_with("zel.astronaut.unreadable-")) {
                std::filesystem::remove(w.data.File(name.string()));
            }
        }
    }
    EXPECT_GT(loaded, 0) << "some mutations still decode (a changed value)";
    EXPECT_LT(loaded, kMutations) << "and most are refused";
}
