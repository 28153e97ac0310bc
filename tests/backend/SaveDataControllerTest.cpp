/*
 * Drives the save controller through whole app lives in a temporary data folder: a scene is built,
 * values are put on its controllers, a save is made, and a second scene is built over the same
 * folder to see what comes back. The tests then put damage, odd file types, full disks and missing
 * permissions in the way, checking the file, its `.bak` backup, the files kept aside and the
 * notice shown to the player. `Start` already reads the file into the controllers; `LoadAtStart`
 * is the later step that fills the balances and writes a first record when none was loaded. Two
 * tests stand apart: one of the codec alone, one of the review prompt's saved flag.
 */
#include "backend/SaveDataController.h"
#include "backend/BackController.h"
#include "backend/SaveDataCodec.h"
#include "core/CanvasController.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/MusicController.h"
#include "core/SaveNotice.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/AchievementController.h"
#include "meta/ItemUpgradeController.h"
#include "meta/SkinController.h"
#include "platform/json/Cbor.h"
#include "platform/log/Log.h"
#include "platform/scene/Engine.h"
#include "platform/services/Review.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "platform/ui/Text.h"
#include "services/InAppRatingController.h"
#include "spawning/TutorialController.h"
#include "support/EndedProcess.h"
#include "support/ReadOnlyFolder.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace QuorvexAstronaut;
using NS_Core::SaveData;
using NS_Core::SaveDataCodec;
using NS_Core::SkinInfo;
using namespace NS_Core::NS_Singleton;

namespace {

// The sealing test also searches the save file for a piece of each of these two strings. If either
// changes, change the piece listed there too, or that search can no longer find anything.
constexpr const char* kAccess = "eyJhbGciOiJIUzI1NiJ9.access-token-of-the-player";
constexpr const char* kRefresh = "refresh-token-7f3a9c0e55";

// Ids, names and numbers all follow the position, so a test can tell which entry it is looking at:
// `Catalogue(2, "old ")` gives "old 0" and "old 1". A count of 0 gives an empty list.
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
    // Declared before `world`, so it is destroyed after it and the folder is still there while the
    // scene is taken down.
    PlatformTest::TempFolder data;
    std::optional<TestSupport::TestWorld> world;
    // These pointers are borrowed from `world`. Each `Start` destroys the scene they point into
    // and sets them all again, so a test must go through `w.` after a restart and not hold on to
    // an older pointer.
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
    SaveNotice* notice = nullptr;
    Platform::GameObject* banner = nullptr;
    Platform::Text* bannerText = nullptr;
    SaveDataController* save = nullptr;

    SaveWorld() {
        // The key lives in a key file of the test's own data folder, never in a desktop keyring.
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
        // Set before any scene exists, because the save controller looks for its file as soon as
        // `Start` makes it.
        Platform::DataFolder::Set(data.Path());
    }
    // The scene goes first, while the data folder still points at this test's directory; only then
    // is the folder setting undone. The vibration flag is static and would otherwise carry its
    // last value into the next test.
    ~SaveWorld() {
        world.reset();
        Platform::DataFolder::Reset();
        NS_Core::VibrationController::isVibrationOn = true;
    }

    std::filesystem::path File() const { return data.File("zel.astronaut"); }

    /// A new app start: `catalogue` is the scene's skin list before the file is read.
    void Start(int catalogue = 10) {
        // Ends the previous app life completely before the next one begins. Nothing is saved by
        // this step on a test's behalf: what a test wants to find after a restart it saves itself.
        world.reset();
        world.emplace();
        // The flag is static and outlives the scene, so it is put to false here. A true seen after
        // `Start` must then have come from the save file and not from the life before.
        NS_Core::VibrationController::isVibrationOn = false;
        game = &world->Create("game").AddComponent<GameController>();
        music = &world->Create("music").AddComponent<MusicController>();
        effects = &world->Create("effects").AddComponent<FXAudioController>();
        interface = &world->Create("interface").AddComponent<UI_AudioController>();
        tutorial = &world->Create("tutorial").AddComponent<TutorialController>();
        skins = &world->Create("skins").AddComponent<SkinController>();
        // The list has to be in place before the save controller is made, since saved skins are
        // laid over it by position.
        skins->skinsInfo = Catalogue(catalogue, "catalogue ");
        upgrades = &world->Create("upgrades").AddComponent<ItemUpgradeController>();
        achievements = &world->Create("achievements").AddComponent<AchievementController>();
        rating = &world->Create("rating").AddComponent<InAppRatingController>();
        back = &world->Create("back").AddComponent<BackController>();
        Platform::GameObject& noticeObject = world->Create("notice");
        notice = &noticeObject.AddComponent<SaveNotice>();
        // The banner is a child of the notice object and starts inactive, so `Notice()` returns
        // nothing until a failure really shows it.
        banner = &world->Create("banner", &noticeObject);
        bannerText = &banner->AddComponent<Platform::Text>();
        banner->SetActive(false);
        notice->banner = banner;
        notice->text = bannerText;
        // Adding this component reads the save file and hands its values to the controllers above.
        // Made any earlier, it would miss the ones that did not exist yet.
        save = &world->Create("save").AddComponent<SaveDataController>();
    }

    std::filesystem::path Backup() const { return data.File("zel.astronaut.bak"); }

    /// The record a file holds, tokens sealed; its integrity header must be whole.
    static SaveData StoredIn(const std::filesystem::path& file) {
        // The checks here are EXPECTs, which do not stop the function, so each step falls back to
        // an empty value and the next can still run. On failure the caller gets a default record,
        // but the test is already marked as failed.
        const std::optional<std::string> read = Platform::ReadTextFile(file);
        EXPECT_TRUE(read) << file;
        const std::string bytes = read.value_or("");
        // A view into `bytes`, past the integrity header, so `bytes` has to stay alive and
        // unchanged until the decoding is done.
        std::string_view body;
        EXPECT_EQ(Platform::CheckIntegrity(bytes, &body), Platform::Integrity::Intact) << file;
        const std::optional<Platform::JsonValue> tree = Platform::DecodeCbor(body);
        EXPECT_TRUE(tree);
        std::string error;
        const std::optional<SaveData> record = SaveDataCodec::Decode(tree.value_or(nullptr), &error);
        EXPECT_TRUE(record) << error;
        return record.value_or(SaveData{});
    }
    SaveData Stored() const { return StoredIn(File()); }

    /// The notice's message while it shows; none while it is hidden.
    std::optional<std::string> Notice() const {
        return banner->activeSelf() ? std::optional<std::string>(bannerText->text()) : std::nullopt;
    }
    /// Lets the notice's time run out.
    void NoticeRunsOut() { world->Frames(static_cast<int>(notice->showSeconds * 60) + 2); }

    /// Files kept aside as unreadable whose names start with `name`.
    std::vector<std::filesystem::path> KeptAside(const std::string& name = "zel.astronaut") const {
        std::vector<std::filesystem::path> aside;
        for (const auto& entry : std::filesystem::directory_iterator(data.Path())) {
            // The suffix is matched directly after the name, so the default "zel.astronaut" does
            // not pick up files kept aside from "zel.astronaut.bak"; those need their own call.
            if (entry.path().filename().string().starts_with(name + ".unreadable-")) {
                aside.push_back(entry.path());
            }
        }
        return aside;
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

// An empty folder counts as a new player until `LoadAtStart` writes a record; from then on the
// mere presence of that record ends the back story.
TEST(SaveDataController, AFirstStartWritesANewPlayersRecord) {
    SaveWorld w;
    w.Start();
    EXPECT_FALSE(w.save->hasLocalSaveData);
    EXPECT_TRUE(w.save->PlayBackStory()) << "a new player sees the back story";
    // This and the vibration flag below are set to values a new record does not have. The stored
    // -10 and false show that the new record comes from its own defaults and not from what the
    // scene happened to hold.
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

    // The second start changes nothing itself; it only has to find the file written above.
    w.Start();
    EXPECT_TRUE(w.save->hasLocalSaveData);
    EXPECT_FALSE(w.save->PlayBackStory()) << "the back story comes once";
}

// Each value set here differs from what a fresh scene or a new record would hold, so a setting
// that was dropped on the way out or back in shows up as a failure.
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
    w.game->stackItems = false;
    w.game->offlineModeStorage = {5, 3};
    w.tutorial->tutorialChecksInfo.isLaserTutorialOn = false;
    w.tutorial->tutorialChecksInfo.isGemTutorialOn = false;
    w.upgrades->itemsUpgradeInfo = {{7, "Laser", "longer", NS_Items::Laser, 0.5f, 3, 3, 4, 80, 2}};
    // An id given by the backend. It is set to a nonzero value so that the 0 found after the
    // restart proves it was left out of the round trip.
    w.upgrades->itemsUpgradeInfo[0].itemUserId = 99;
    w.rating->askedForReview = true;
    w.save->SaveGame();

    // Most settings are checked right after `Start`, without `LoadAtStart`, which fixes the moment
    // they must be in place: when the save controller wakes.
    w.Start(3);
    EXPECT_FALSE(w.music->isMusicOn);
    EXPECT_FALSE(w.effects->IsAudioOn());
    EXPECT_FALSE(w.interface->IsAudioOn());
    EXPECT_TRUE(NS_Core::VibrationController::isVibrationOn);
    EXPECT_EQ(w.skins->selectedSkinID, 2);
    EXPECT_FLOAT_EQ(w.game->beaconPos, 480);
    EXPECT_FALSE(w.game->stackItems);
    EXPECT_EQ(w.game->offlineModeStorage, (NS_Core::OfflineModeStorage{5, 3}));
    EXPECT_FALSE(w.tutorial->tutorialChecksInfo.isLaserTutorialOn);
    EXPECT_FALSE(w.tutorial->tutorialChecksInfo.isGemTutorialOn);
    EXPECT_TRUE(w.tutorial->tutorialChecksInfo.isStarBasicPickUpTutorialOn)
        << "the copy keeps each flag apart";
    EXPECT_TRUE(w.rating->askedForReview);
    ASSERT_EQ(w.upgrades->itemsUpgradeInfo.size(), 1u);
    EXPECT_EQ(w.upgrades->itemsUpgradeInfo[0].currentItemNoOfSlots, 3);
    EXPECT_EQ(w.upgrades->itemsUpgradeInfo[0].itemUserId, 0) << "the backend's id is not kept";
    // The high score, stars and gems are checked only after this call, because it is the step that
    // gives the game its balances.
    w.save->LoadAtStart();
    EXPECT_FLOAT_EQ(w.game->metersPassedHighscore, 321.5f) << "offline, the balances come from the file";
    EXPECT_EQ(w.game->starsCollectedSum, 77);
    EXPECT_EQ(static_cast<int>(w.game->gemsSum), 42);
}

// The file holds three skins and the next scene ten. Entries 0 to 2 are taken from the file and 3
// to 9 stay as the scene made them, so a catalogue that has grown since the save keeps its new
// entries.
TEST(SaveDataController, SavedListsGoOverTheCataloguesByPosition) {
    SaveWorld w;
    w.Start(3);
    w.skins->skinsInfo[1].isUnlocked = true;
    // Set on an entry the file does cover, so the false found later means the flag was dropped,
    // not that the entry was out of reach.
    w.skins->skinsInfo[2].isPromo = true;
    // A record from before the achievements had a catalogue: it holds none.
    w.achievements->achievementInfo.clear();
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
    // Makes sure a record was really loaded and that its list is empty. Without this the unchanged
    // sizes below would also pass if nothing had been read at all.
    ASSERT_TRUE(w.save->loadedSaveData);
    EXPECT_TRUE(w.save->loadedSaveData->achievementInfo.empty());
    // The sizes 17 and 2 are simply different from the 0 in the file; an empty saved list must
    // neither clear nor shorten them.
    w.achievements->achievementInfo.resize(17);
    w.achievements->offlineModeAchievementsWithProgress.resize(2);
    w.save->LoadAchievementInfo();
    EXPECT_EQ(w.achievements->achievementInfo.size(), 17u);
    EXPECT_EQ(w.achievements->offlineModeAchievementsWithProgress.size(), 2u);
}

// The two lists are treated differently. The catalogue of 17 keeps its length and has entries 0
// and 1 replaced, while the offline list of 9 is thrown away and rebuilt with the 2 saved entries.
TEST(SaveDataController, SavedAchievementsRebuildTheOfflineListAndReplaceByPosition) {
    SaveWorld w;
    w.Start();
    w.achievements->achievementInfo.resize(2);
    w.achievements->achievementInfo[0].currentCount = 5;
    w.achievements->achievementInfo[1].images = {{1, "a.png"}, {2, "b.png"}};
    w.save->SaveGame();
    w.Start();
    ASSERT_TRUE(w.save->loadedSaveData);
    // Sized after `Start` and before the explicit `LoadAchievementInfo`, so the call meets a
    // catalogue longer than the saved list.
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
    // Whole tokens and pieces of them are searched for, so a token stored in parts, or with only
    // some of it covered, is noticed as well.
    for (const std::string token : {kAccess, kRefresh, "access-token", "7f3a9c0e55"}) {
        EXPECT_EQ(bytes.find(token), std::string::npos) << token << " is in the file in the clear";
    }
    // The record must hold something for the token. Otherwise the search above would pass just
    // because the token had not been saved.
    EXPECT_NE(w.Stored().jwtAccess, "");

    w.Start();
    EXPECT_EQ(w.back->jwtAccess, kAccess) << "the same machine and user read them back";
    EXPECT_EQ(w.back->jwtRefresh, kRefresh);
    EXPECT_EQ(w.back->backTokenInfo.tokenPost.refreshToken, kRefresh) << "the refresh request sends it";

    // An access token alone is not kept.
    w.back->jwtRefresh.clear();
    // The access token is still set on the back controller here; only the refresh token is gone.
    // Both stored fields come out empty, so a later start never sees half a pair.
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
    // Only the tokens depend on the key. The new key cannot open the sealed ones, so they load as
    // empty, while the 12 stars beside them load as usual.
    w.Start();
    ASSERT_TRUE(w.save->loadedSaveData) << "the rest of the record loads";
    EXPECT_EQ(w.save->loadedSaveData->starsCollectedSum, 12);
    EXPECT_EQ(w.back->jwtAccess, "");
    EXPECT_EQ(w.back->jwtRefresh, "");
}

// Draws the line between no save and a save that cannot be read. A missing or empty file means a
// new player with the back story; a file with unreadable content means a player who had a save, so
// no back story, and the content is put aside under another name.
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
        // A world of its own for each case, so a file kept aside in one cannot be counted in the
        // next.
        SaveWorld w;
        if (c.content) {
            // Written before `Start`, since the save controller reads the file while the scene is
            // being made.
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
        // With nothing loaded, this writes a new record. `Stored()` then also checks that the
        // replacement has a whole integrity header.
        w.save->LoadAtStart();
        EXPECT_TRUE(w.Stored().isMusicOn) << "a new record replaces it";
    }
}

// Each attempt runs out of space at a different point of the write. The file on disk must stay
// byte for byte the save with 1 star, whether the write stopped at its first byte or near its end.
TEST(SaveDataController, ASaveCutShortAtAnyByteLeavesThePreviousSaveWhole) {
    SaveWorld w;
    w.Start();
    w.game->starsCollectedSum = 1;
    w.save->SaveGame();
    const std::string before = Platform::ReadTextFile(w.File()).value_or("");
    w.game->starsCollectedSum = 2;
    w.skins->skinsInfo[0].name = "a longer name that makes the new record longer than the old one";
    NS_Core::SaveData next;
    // Collects the controllers' present state into a record without writing it, so the same record
    // can be tried again at each cut.
    w.save->SaveData(next);
    // The size of the record without its integrity header. The file written is longer than that,
    // so each cut below this size falls inside the write and must make it fail.
    const std::size_t size = Platform::EncodeCbor(SaveDataCodec::Encode(next)).size();
    // Every byte is a cut in the file layer's own test; here a cut in every stretch of the record.
    for (std::size_t cut = 0; cut < size; cut += 37) {
        SCOPED_TRACE(cut);
        Platform::SimulateFullDiskAfter(cut);
        EXPECT_FALSE(w.save->Write(next));
        // The simulated full disk holds for the whole process until it is switched off, so it is
        // cleared before anything else is written.
        Platform::SimulateFullDiskAfter(std::nullopt);
        EXPECT_EQ(Platform::ReadTextFile(w.File()), before);
    }
    // A crash mid-write leaves a partial temporary file beside the save; it is never read.
    ASSERT_TRUE(Platform::WriteFileAtomically(w.data.File("zel.astronaut.tmp-1-0"), before.substr(0, 9)));
    w.Start();
    ASSERT_TRUE(w.save->loadedSaveData);
    EXPECT_EQ(w.save->loadedSaveData->starsCollectedSum, 1);
}

// Works on the encoded tree directly: two fields are taken out as if the file were older, one is
// added as if it were newer, and one gets a different type. Since fields are matched by name, the
// rest must load unharmed.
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
    // An entry under "fields" is an object with a "type" and a "value"; the added field follows
    // that form, so only its name is unknown to the decoder.
    Platform::JsonValue added = Platform::JsonValue::MakeObject();
    added["type"] = "Int32";
    added["value"] = 5;
    fields.push_back({"aFieldOfALaterVersion", added});
    // Well formed in itself, but its type does not match what `isMusicOn` expects.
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
    // Only the type mismatch is reported. The two missing fields and the unknown one are normal
    // differences between versions and add nothing to the list.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("isMusicOn"), std::string::npos);
}

// Random damage with and without the integrity header. With it, any change must be noticed and the
// backup used; without it, a changed value can still decode, so the test asks only that the loader
// survives and refuses some of the files.
TEST(SaveDataController, MutatedSaveFilesNeverBreakTheLoaderAndAreNeverTakenWhenChecked) {
    SaveWorld w;
    w.Start();
    w.skins->skinsInfo[0].isUnlocked = true;
    w.achievements->achievementInfo.resize(2);
    w.achievements->achievementInfo[1].images = {{1, "x"}};
    w.back->jwtAccess = kAccess;
    w.back->jwtRefresh = kRefresh;
    w.game->starsCollectedSum = 1;
    w.save->SaveGame();
    w.game->starsCollectedSum = 2;
    w.save->SaveGame(); // the file holds 2, its backup 1
    const std::string valid = Platform::ReadTextFile(w.File()).value_or("");
    std::string_view body;
    ASSERT_EQ(Platform::CheckIntegrity(valid, &body), Platform::Integrity::Intact);
    // Copied into a string of its own because `body` is only a view into `valid`.
    const std::string unchecked(body); // the same record as a file written before the header

    struct Case {
        const char* what;
        std::string bytes;
        bool checked;
    };
    const Case cases[] = {{"with the integrity header", valid, true}, {"without a header", unchecked, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.checked) {
            // Without a backup the loader has only the mutated file itself.
            std::filesystem::remove(w.Backup());
        }
        // A fixed seed, so a failing mutation comes back with the same number on the next run.
        std::mt19937 random(20261223);
        int loaded = 0;
        constexpr int kMutations = 400;
        for (int i = 0; i < kMutations; ++i) {
            std::string bytes = c.bytes;
            const int edits = 1 + static_cast<int>(random() % 4);
            // Stops once the bytes are used up, since an earlier edit may have cut them to nothing
            // and a remainder by a size of 0 is undefined.
            for (int e = 0; e < edits && !bytes.empty(); ++e) {
                const std::size_t at = random() % bytes.size();
                switch (random() % 4) {
                case 0:
                    // Flips one of the eight bits of the byte; the other edits insert a byte,
                    // erase one to eight bytes, or cut the file off at this position.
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
            // Several edits can cancel each other out, such as the same bit flipped twice. The
            // file is then whole again and rightly loads with 2 stars, so the backup is expected
            // only when the bytes differ.
            if (c.checked && bytes != c.bytes) {
                ASSERT_TRUE(w.save->loadedSaveData) << "the backup loads";
                // Nothing in this loop saves, so the backup keeps its 1 star throughout, and a 2
                // here would mean the damaged file was accepted.
                EXPECT_EQ(w.save->loadedSaveData->starsCollectedSum, 1) << "never the mutated file";
            }
            loaded += w.save->loadedSaveData ? 1 : 0;
            // Up to 400 unreadable files could pile up in the folder, so each round clears its
            // own.
            for (const auto& aside : w.KeptAside()) {
                std::filesystem::remove(aside);
            }
        }
        if (!c.checked) {
            // Both bounds guard the test itself: if no mutation loaded, or all of them did, it
            // would no longer be exercising both paths of the loader.
            EXPECT_GT(loaded, 0) << "some mutations still decode (a changed value)";
            EXPECT_LT(loaded, kMutations) << "and most are refused";
        }
    }
}

namespace {

// Works on a copy, so the caller's bytes stay whole. `at` throws for a position past the end, so a
// file shorter than expected ends the test with an error. With bit 0 an 'a' (0x61) becomes a '`'
// (0x60).
std::string FlipBit(std::string bytes, std::size_t at, int bit = 0) {
    bytes.at(at) = static_cast<char>(bytes.at(at) ^ (1 << bit));
    return bytes;
}

/// The record as a file written before the integrity header: its CBOR alone.
std::string Unchecked(const SaveData& record) {
    return Platform::EncodeCbor(SaveDataCodec::Encode(record));
}

/// Lines the log writes while the object lives, from a file of the test's own.
struct LogCapture {
    // Make one only after `Start`, because waking the scene turns the log off again. The
    // destructor closes the file; it does not switch logging back off.
    std::filesystem::path path;
    explicit LogCapture(std::filesystem::path file) : path(std::move(file)) {
        Platform::Log::SetEnabled(true);
        Platform::Log::OpenFile(path);
    }
    ~LogCapture() { Platform::Log::CloseFile(); }
    std::string Text() const { return Platform::ReadTextFile(path).value_or(""); }
};

} // namespace

// Unlike a damaged file, one that cannot be opened tells nothing about its content and may be a
// good save. So it is neither moved aside nor replaced, the player is told that progress can't be
// saved, and the session runs without touching it.
TEST(SaveDataController, ASaveThatCannotBeOpenedIsLeftAsItIsAndNeverOverwritten) {
    enum class Kind { Folder, Fifo, LinkToFifo, LinkToZero, Huge };
    struct Case {
        const char* what;
        Kind kind;
    };
    const Case cases[] = {{"a folder in its place", Kind::Folder},
                          {"a FIFO", Kind::Fifo},
                          {"a link to a FIFO", Kind::LinkToFifo},
                          {"a link to /dev/zero", Kind::LinkToZero},
                          {"hundreds of megabytes", Kind::Huge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveWorld w;
        const auto fifo = w.data.File("pipe");
        switch (c.kind) {
        case Kind::Folder:
            std::filesystem::create_directory(w.File());
            break;
        case Kind::Fifo:
            // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody
            // does here, so a loader that simply opened the file would hang the test.
            ASSERT_EQ(::mkfifo(w.File().c_str(), 0600), 0) << std::strerror(errno);
            break;
        case Kind::LinkToFifo:
            ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0) << std::strerror(errno);
            std::filesystem::create_symlink(fifo, w.File());
            break;
        case Kind::LinkToZero:
            // Reading this device never reaches an end, so the loader has to refuse it by what it
            // is and not by reading on until it stops.
            std::filesystem::create_symlink("/dev/zero", w.File());
            break;
        case Kind::Huge:
            // Starts as a valid record and is then stretched with zeros to 300 × 1,048,576 =
            // 314,572,800 bytes, so the refusal cannot come from bad content at its front.
            ASSERT_TRUE(Platform::WriteFileAtomically(w.File(), Unchecked(SaveData{})));
            std::filesystem::resize_file(w.File(), 300u << 20); // sparse: no disk taken
            break;
        }
        // `symlink_status` looks at the link itself and not at its target, so a link replaced by
        // an ordinary file would show up in the comparison further down.
        const std::filesystem::file_status before = std::filesystem::symlink_status(w.File());
        w.Start();
        EXPECT_FALSE(w.save->loadedSaveData);
        EXPECT_TRUE(w.save->hasLocalSaveData) << "a player who has a save sees no back story";
        EXPECT_FALSE(w.save->PlayBackStory());
        EXPECT_EQ(w.Notice(), "Progress can't be saved: the save file can't be opened");

        // The session plays on with a new record that is never written over the file.
        w.save->LoadAtStart();
        w.game->starsCollectedSum = 5;
        w.save->SaveGame();
        // Deleting is held back just like saving: all three calls here must leave the path as it
        // was.
        w.save->DeleteSavedData();
        EXPECT_EQ(std::filesystem::symlink_status(w.File()).type(), before.type());
        if (c.kind == Kind::Huge) {
            EXPECT_EQ(std::filesystem::file_size(w.File()), 300u << 20);
        }
        if (c.kind == Kind::LinkToZero) {
            EXPECT_EQ(std::filesystem::read_symlink(w.File()), "/dev/zero");
        }
        // Neither a file kept aside nor a backup may appear, since either would mean the entry had
        // been moved or copied.
        EXPECT_TRUE(w.KeptAside().empty());
        EXPECT_FALSE(std::filesystem::exists(w.Backup()));
    }
}

TEST(SaveDataController, ASaveThatCannotBeOpenedForTooManyOpenFilesIsLeftAsItIs) {
    SaveWorld w;
    w.Start();
    w.save->LoadAtStart();
    w.game->starsCollectedSum = 7;
    w.save->SaveGame();
    const std::optional<std::string> saved = Platform::ReadTextFile(w.File());
    ASSERT_TRUE(saved);

    w.Start();
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    {
        // Every descriptor from the lowest free one on is refused: opening anything now fails
        // with EMFILE, for root too.
        const int lowestFree = ::dup(0);
        // `dup` returns the lowest free descriptor number. It is closed again at once, as only the
        // number is needed.
        ASSERT_GE(lowestFree, 0);
        ::close(lowestFree);
        // Copies the present limits so the hard limit stays as it is; that is what lets the soft
        // limit be raised again afterwards.
        rlimit none = limit;
        // The soft limit is one above the highest number allowed. If 5 is the lowest free number,
        // 0 to 4 are taken, and a limit of 5 leaves nothing to hand out.
        none.rlim_cur = static_cast<rlim_t>(lowestFree);
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &none), 0);
        // Only this call runs under the lowered limit, as anything else that opens a file, the
        // test framework included, would fail too. `Start` had already loaded the record, so the
        // check below also shows that a failed read drops the earlier one.
        w.save->LoadSavedFile();
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);
    }
    EXPECT_FALSE(w.save->loadedSaveData);
    EXPECT_TRUE(w.save->hasLocalSaveData);
    EXPECT_EQ(w.Notice(), "Progress can't be saved: the save file can't be opened");
    // Descriptors are available again by now, so these writes could succeed. The file survives
    // because the controller remembers the failed open for the rest of the session.
    w.save->LoadAtStart();
    w.save->SaveGame();
    EXPECT_EQ(Platform::ReadTextFile(w.File()), saved) << "neither deleted nor replaced";
    EXPECT_TRUE(w.KeptAside().empty());

    w.Start();
    ASSERT_TRUE(w.save->loadedSaveData) << "the next start reads it as it was";
    EXPECT_EQ(w.save->loadedSaveData->starsCollectedSum, 7);
}

TEST(SaveDataController, ASaveThatCannotBeOpenedForPermissionIsLeftAsItIs) {
    SaveWorld w;
    w.Start();
    w.save->LoadAtStart();
    const std::optional<std::string> saved = Platform::ReadTextFile(w.File());
    ASSERT_TRUE(saved);
    ASSERT_EQ(::chmod(w.File().c_str(), 0), 0);
    // Root can read the file despite its mode, and then there is no failed open to test.
    if (::access(w.File().c_str(), R_OK) == 0) {
        GTEST_SKIP() << "this user reads files whatever their permissions say (root); the folder, FIFO and "
                        "too-many-open-files cases cover the same path";
    }
    w.Start();
    EXPECT_FALSE(w.save->loadedSaveData);
    EXPECT_EQ(w.Notice(), "Progress can't be saved: the save file can't be opened");
    w.save->LoadAtStart();
    // Replacing a file by rename needs write access to its folder, not to the file, so the mode
    // alone would not protect it. The bytes are compared once the mode has been put back.
    w.save->SaveGame();
    ::chmod(w.File().c_str(), 0600);
    EXPECT_EQ(Platform::ReadTextFile(w.File()), saved);
}

// Each case makes two saves, with 1 and then 2 stars, and spoils the newer one. The load must give
// 1 star from the backup, keep the spoiled bytes if there are any, and say nothing to the player.
TEST(SaveDataController, ADamagedSaveLoadsTheBackupAndIsKeptAside) {
    struct Case {
        const char* what;
        /// The damaged file from the whole one; none: the file is gone.
        std::function<std::optional<std::string>(const std::string&)> damage;
        bool keptAside;
    };
    // Finds a text in the file and flips the lowest bit of its third character, so
    // "starsCollectedSum" becomes "st`rsCollectedSum". The record still has the right shape, and a
    // decoder that goes by name would just treat the field as missing; the integrity check is what
    // notices.
    const auto flipIn = [](const char* text) {
        return [text](const std::string& whole) -> std::optional<std::string> {
            const std::size_t at = whole.find(text);
            EXPECT_NE(at, std::string::npos) << text;
            // The EXPECT above does not stop the function, so a text that was not found falls back
            // to position 0 instead of counting on from `npos`.
            return FlipBit(whole, at == std::string::npos ? 0 : at + 2);
        };
    };
    const Case cases[] = {
        {"a bit flipped in a field name", flipIn("starsCollectedSum"), true},
        {"a bit flipped in a value",
         [](const std::string& whole) -> std::optional<std::string> {
             return FlipBit(whole, whole.size() - 1);
         },
         true},
        {"a bit flipped in the digest",
         [](const std::string& whole) -> std::optional<std::string> { return FlipBit(whole, 12, 5); }, true},
        {"cut short",
         [](const std::string& whole) -> std::optional<std::string> {
             return whole.substr(0, whole.size() / 2);
         },
         true},
        {"emptied", [](const std::string&) -> std::optional<std::string> { return std::string(); }, false},
        {"gone", [](const std::string&) -> std::optional<std::string> { return std::nullopt; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveWorld w;
        w.Start();
        w.save->LoadAtStart();
        w.game->starsCollectedSum = 1;
        w.game->gemsSum = 40;
        w.save->SaveGame();
        w.game->starsCollectedSum = 2;
        w.save->SaveGame();
        const std::string whole = Platform::ReadTextFile(w.File()).value_or("");
        const std::optional<std::string> damaged = c.damage(whole);
        w.Start();
        if (damaged) {
            // The damage is done after `Start` has read the whole file, and the explicit
            // `LoadSavedFile` below is the read under test.
            ASSERT_TRUE(Platform::WriteFileAtomically(w.File(), *damaged));
        } else {
            std::filesystem::remove(w.File());
        }
        // Read again as at a start, with the log on (the run controller turns it off as it wakes).
        LogCapture log(w.data.File("test.log"));
        w.save->LoadSavedFile();
        ASSERT_TRUE(w.save->loadedSaveData) << "the backup loads";
        EXPECT_EQ(w.save->loadedSaveData->starsCollectedSum, 1) << "the previous good save";
        // The game's `gemsSum` is stored in the record as `honorPointsSum`, so the 40 gems set
        // above come back under that name.
        EXPECT_EQ(w.save->loadedSaveData->honorPointsSum, 40);
        EXPECT_TRUE(w.save->hasLocalSaveData);
        EXPECT_EQ(w.Notice(), std::nullopt) << "nothing is lost for the session";
        const std::vector<std::filesystem::path> aside = w.KeptAside();
        ASSERT_EQ(aside.size(), c.keptAside ? 1u : 0u);
        if (c.keptAside) {
            EXPECT_EQ(Platform::ReadTextFile(aside[0]), damaged) << "kept whole";
            // The log must name the file kept aside, so the unreadable save can be found again.
            EXPECT_NE(log.Text().find(aside[0].filename().string()), std::string::npos) << log.Text();
        }
        EXPECT_NE(log.Text().find("zel.astronaut.bak"), std::string::npos) << log.Text();

        w.save->LoadAtStart();
        w.save->SaveGame();
        EXPECT_EQ(w.Stored().starsCollectedSum, 1) << "the next save is whole again";
        // The save just made must not turn the damaged file into the backup. Both now hold 1 star,
        // the value recovered from the old backup.
        EXPECT_EQ(SaveWorld::StoredIn(w.Backup()).starsCollectedSum, 1);
    }
}

TEST(SaveDataController, TheBackupIsThePreviousGoodSaveAndMovesOnlyAfterANewSaveIsWhole) {
    // An ASSERT leaves the test early, and the simulated full disk would then stay on for later
    // tests. The destructor switches it off on each way out.
    struct HookOff {
        ~HookOff() { Platform::SimulateFullDiskAfter(std::nullopt); }
    } hookOff;
    SaveWorld w;
    w.Start();
    w.save->LoadAtStart();
    EXPECT_FALSE(std::filesystem::exists(w.Backup())) << "a first save has nothing before it";
    // After the saves with 1, 2 and 3 stars the file holds 3 and the backup 2: a single step back,
    // with nothing older kept.
    for (int stars = 1; stars <= 3; ++stars) {
        w.game->starsCollectedSum = stars;
        w.save->SaveGame();
    }
    EXPECT_EQ(w.Stored().starsCollectedSum, 3);
    EXPECT_EQ(SaveWorld::StoredIn(w.Backup()).starsCollectedSum, 2);

    const std::string backup = Platform::ReadTextFile(w.Backup()).value_or("");
    w.game->starsCollectedSum = 4;
    // Lets ten bytes through and then fails, so the write has begun when the disk fills up.
    Platform::SimulateFullDiskAfter(10);
    w.save->SaveGame();
    Platform::SimulateFullDiskAfter(std::nullopt);
    EXPECT_EQ(w.Stored().starsCollectedSum, 3);
    EXPECT_EQ(Platform::ReadTextFile(w.Backup()), backup) << "a failed save moves nothing";

    w.game->starsCollectedSum = 5;
    w.save->SaveGame();
    EXPECT_EQ(w.Stored().starsCollectedSum, 5);
    // The backup goes from 2 to 3 and not to 4, because the save with 4 stars never reached the
    // disk.
    EXPECT_EQ(SaveWorld::StoredIn(w.Backup()).starsCollectedSum, 3);
}

// A record without the header is accepted as it is, and the next save writes it with one. The old
// bytes move into the backup unchanged, so the loader must go on accepting them there as well.
TEST(SaveDataController, AFileWrittenBeforeTheIntegrityHeaderStillLoadsAndBecomesTheBackup) {
    SaveWorld w;
    SaveData old;
    old.starsCollectedSum = 9;
    old.honorPointsSum = 4;
    const std::string bytes = Unchecked(old);
    ASSERT_TRUE(Platform::WriteFileAtomically(w.File(), bytes));
    w.Start();
    ASSERT_TRUE(w.save->loadedSaveData);
    EXPECT_EQ(w.save->loadedSaveData->starsCollectedSum, 9);
    w.save->LoadAtStart();
    w.save->SaveGame();
    EXPECT_EQ(w.Stored().honorPointsSum, 4) << "written with the header now";
    // This also shows that `LoadAtStart` writes nothing when a record was loaded: a second write
    // would already have pushed the old bytes out of the backup.
    EXPECT_EQ(Platform::ReadTextFile(w.Backup()), bytes);

    // The old file still serves as the backup.
    ASSERT_TRUE(Platform::WriteFileAtomically(w.File(), "QX garbage"));
    w.Start();
    ASSERT_TRUE(w.save->loadedSaveData);
    EXPECT_EQ(w.save->loadedSaveData->starsCollectedSum, 9);
}

// The one case where progress is really lost. The player still counts as having a save, so there
// is no back story, and both damaged files are kept whole for a later look.
TEST(SaveDataController, ASaveAndABackupBothDamagedAreKeptAsideAndANewRecordStarts) {
    SaveWorld w;
    w.Start();
    w.save->LoadAtStart();
    w.game->starsCollectedSum = 3;
    w.save->SaveGame();
    const std::string file = FlipBit(Platform::ReadTextFile(w.File()).value_or(""), 50);
    // A backup exists here because `LoadAtStart` wrote a first record and `SaveGame` then replaced
    // it.
    const std::string backup = FlipBit(Platform::ReadTextFile(w.Backup()).value_or(""), 50);
    ASSERT_TRUE(Platform::WriteFileAtomically(w.File(), file));
    ASSERT_TRUE(Platform::WriteFileAtomically(w.Backup(), backup));
    w.Start();
    EXPECT_FALSE(w.save->loadedSaveData);
    EXPECT_TRUE(w.save->hasLocalSaveData);
    EXPECT_FALSE(w.save->PlayBackStory());
    const std::vector<std::filesystem::path> asideFile = w.KeptAside("zel.astronaut");
    const std::vector<std::filesystem::path> asideBackup = w.KeptAside("zel.astronaut.bak");
    ASSERT_EQ(asideFile.size(), 1u);
    ASSERT_EQ(asideBackup.size(), 1u);
    EXPECT_EQ(Platform::ReadTextFile(asideFile[0]), file);
    EXPECT_EQ(Platform::ReadTextFile(asideBackup[0]), backup);
    w.save->LoadAtStart();
    EXPECT_EQ(w.Stored().starsCollectedSum, 0) << "a new record";
}

// A temporary file carries the id of the process that wrote it. An id whose process has ended
// marks a leftover that can go, for the save and for its backup alike.
TEST(SaveDataController, TemporaryFilesOfAnInterruptedSaveAreRemovedAtTheNextStart) {
    SaveWorld w;
    w.Start();
    w.save->LoadAtStart();
    const std::string ended = std::to_string(PlatformTest::EndedProcessId());
    const auto left = w.data.File("zel.astronaut.tmp-" + ended + "-0");
    const auto leftBackup = w.data.File("zel.astronaut.bak.tmp-" + ended + "-3");
    ASSERT_TRUE(Platform::WriteFileAtomically(left, "partial"));
    ASSERT_TRUE(Platform::WriteFileAtomically(leftBackup, "partial"));
    w.Start();
    EXPECT_TRUE(w.save->loadedSaveData);
    EXPECT_FALSE(std::filesystem::exists(left));
    EXPECT_FALSE(std::filesystem::exists(leftBackup));
}

// The notice names the cause and appears at the first failed save. Later failures in the same
// session stay silent, so a player with a full disk is not told again at each save.
TEST(SaveDataController, ASaveThatFailsTellsThePlayerOnce) {
    struct HookOff {
        ~HookOff() { Platform::SimulateFullDiskAfter(std::nullopt); }
    } hookOff;
    enum class Fault { FullDisk, FolderInTheWay };
    struct Case {
        const char* what;
        Fault fault;
        const char* notice;
    };
    const Case cases[] = {
        {"a full disk", Fault::FullDisk, "Progress can't be saved: the data folder is full"},
        {"a folder where the save goes", Fault::FolderInTheWay,
         "Progress can't be saved: the save file can't be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveWorld w;
        w.Start();
        EXPECT_EQ(w.Notice(), std::nullopt);
        if (c.fault == Fault::FullDisk) {
            // A limit of 0 refuses the very first byte.
            Platform::SimulateFullDiskAfter(0);
        } else {
            // Made after `Start`, so the loader found no save and only the write fails. Had it
            // been there before, the notice would be the one about opening the file. The inner
            // folder keeps the outer one from being empty, so a rename cannot replace it.
            std::filesystem::create_directories(w.File() / "inside");
        }
        w.save->LoadAtStart(); // the new player's first save
        EXPECT_EQ(w.Notice(), c.notice);
        // The banner has to be gone first, or the checks after the next saves could not tell an
        // old notice from a new one.
        w.NoticeRunsOut();
        EXPECT_EQ(w.Notice(), std::nullopt);
        w.save->SaveGame();
        w.save->SaveGame();
        EXPECT_EQ(w.Notice(), std::nullopt) << "told once";
        Platform::SimulateFullDiskAfter(std::nullopt);
    }
}

TEST(SaveDataController, AReadOnlyDataFolderTellsThePlayerOnce) {
    SaveWorld w;
    w.Start();
    w.save->LoadAtStart();
    w.game->starsCollectedSum = 2;
    w.save->SaveGame();
    const std::optional<std::string> saved = Platform::ReadTextFile(w.File());
    // Declared after `w`, so it is destroyed before the temporary folder is.
    PlatformTest::ReadOnlyFolder readOnly(w.data.Path());
    if (!readOnly.Holds()) {
        GTEST_SKIP() << "this process can write into any folder here; the full-disk and folder cases of "
                        "ASaveThatFailsTellsThePlayerOnce cover the notice";
    }
    w.game->starsCollectedSum = 3;
    w.save->SaveGame();
    EXPECT_EQ(w.Notice(), "Progress can't be saved: the data folder is read-only");
    w.NoticeRunsOut();
    w.save->SaveGame();
    EXPECT_EQ(w.Notice(), std::nullopt) << "told once";
    EXPECT_EQ(Platform::ReadTextFile(w.File()), saved);
}

// Quitting must save exactly when the run holds something not yet saved. Whether a run has started
// or ended does not decide it alone: a finished run may be saved already, and a run saved at its
// pause may have moved on since.
TEST(SaveDataController, QuittingTheAppSavesARunsPendingProgressOnce) {
    struct Case {
        const char* what;
        std::function<void(SaveWorld&)> play;
        bool saved;
    };
    // Sets the state a run would have reached by play. The sum is set equal to the run's stars
    // because this player begins with none.
    const auto run = [](SaveWorld& w, float meters, int stars) {
        w.game->hasStarted = true;
        w.game->metersPassed = meters;
        w.game->starsCollected = stars;
        w.game->starsCollectedSum = stars;
    };
    const Case cases[] = {
        {"at home, no run", [](SaveWorld&) {}, false},
        {"a run under way", [&](SaveWorld& w) { run(w, 42.5f, 6); }, true},
        {"a run knocked out, before its end is saved",
         [&](SaveWorld& w) {
             run(w, 42.5f, 6);
             w.game->isGameOver = true;
         },
         true},
        {"a run whose end was saved",
         [&](SaveWorld& w) {
             run(w, 42.5f, 6);
             w.game->isGameOver = true;
             w.game->SaveProgress();
         },
         false},
        {"a run saved at its pause that went on",
         [&](SaveWorld& w) {
             // Saved at 10 meters and 2 stars, then taken on to 30 and 6. The difference is what
             // quitting still has to save.
             run(w, 10, 2);
             w.game->SaveProgress();
             run(w, 30, 6);
         },
         true},
        {"a run started that has not moved yet", [&](SaveWorld& w) { run(w, 0, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveWorld w;
        w.Start();
        w.save->LoadAtStart();
        c.play(w);
        // `LoadAtStart` has just written a first record. With it removed, a file found after
        // quitting can only come from the quit itself.
        std::filesystem::remove(w.File());
        w.world->engine.ApplicationQuit();
        ASSERT_EQ(std::filesystem::exists(w.File()), c.saved);
        if (c.saved) {
            // Each case that expects a save ends with 6 stars, the paused one included, where a 2
            // would mean the older state was written.
            EXPECT_EQ(w.Stored().starsCollectedSum, 6);
            std::filesystem::remove(w.File());
            // Called again directly: the first quit left nothing pending, so the removed file must
            // not come back.
            w.save->OnApplicationQuit();
            EXPECT_FALSE(std::filesystem::exists(w.File())) << "saved once";
        }
    }
}

namespace {

/// The platform's review service, counting what it is asked; a ticket is granted unless told.
struct CountingReview final : Platform::ReviewService {
    int requests = 0;
    int launches = 0;
    bool grant = true;
    // Answers at once, inside the request itself, and counts the request before answering, so a
    // refused one is counted too.
    void RequestReview(Done done) override {
        ++requests;
        done(grant);
    }
    void LaunchReview(Done done) override {
        ++launches;
        done(true);
    }
};

} // namespace

// What stops a second request is the saved flag, not the platform's answer. A refused ticket
// therefore uses up the one request just as a granted one does, now and after a restart.
TEST(InAppRatingController, TheReviewIsAskedOnceAcrossRestarts) {
    struct Case {
        const char* why;
        bool grant;
        int launches;
    };
    const Case cases[] = {
        {"a ticket granted: the review flow shows", true, 1},
        {"the ticket refused: no flow, and the flag stays set", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        SaveWorld w;
        auto owned = std::make_unique<CountingReview>();
        // The service takes over the object in the `SetService` call below; this reference stays
        // for reading the counts and must not be used after the service is replaced at the end of
        // the loop.
        CountingReview& review = *owned;
        review.grant = c.grant;
        Platform::Review::SetService(std::move(owned));
        w.Start();
        w.world->Frames(1);
        w.rating->InAppRating();
        // Gives the request and a possible launch a few frames to run to their end before the
        // counts are read.
        w.world->Frames(3);
        EXPECT_EQ(review.requests, 1);
        EXPECT_EQ(review.launches, c.launches);
        EXPECT_TRUE(w.Stored().askedForReview) << "saved before the platform answered";
        w.rating->InAppRating();
        w.world->Frames(3);
        EXPECT_EQ(review.requests, 1) << "not twice in one session";

        w.Start();
        w.world->Frames(1);
        EXPECT_TRUE(w.rating->askedForReview);
        w.rating->InAppRating();
        w.world->Frames(3);
        EXPECT_EQ(review.requests, 1) << "not after a restart";
        // The scene is taken down while the service is still set, so no controller is left that
        // could call a service that is gone.
        w.world.reset();
        Platform::Review::SetService(nullptr);
    }
}
