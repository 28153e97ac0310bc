/*
 * Reads the save file at start, hands its values to the game's controllers and gathers them again
 * whenever the game is saved. Awake fills loadedSaveData from the file or its backup; LoadGame
 * must come later, since it takes an empty loadedSaveData to mean that a new record is due. Saving
 * runs the other way: SaveData collects from the controllers, then Write seals the tokens and
 * replaces the file. previousGood holds the bytes of the last good save file, which become the
 * backup at the next differing save. fileBlocked and backupBlocked, set while loading, keep files
 * that could not be opened or set aside from being overwritten or deleted.
 */
#include "backend/SaveDataController.h"

#include "backend/BackController.h"
#include "backend/LoadingScreen.h"
#include "backend/SaveDataCodec.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "backend/StoreAuthentication.h"
#include "core/CanvasController.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/MusicController.h"
#include "core/NetworkEvents.h"
#include "core/SaveNotice.h"
#include "core/UIEvents.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "meta/AchievementController.h"
#include "meta/ItemUpgradeController.h"
#include "meta/SkinController.h"
#include "platform/crypto/SecretBox.h"
#include "platform/json/Cbor.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/CredentialStore.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/FileIO.h"
#include "services/InAppRatingController.h"
#include "spawning/TutorialController.h"

#include <cerrno>
#include <system_error>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

namespace {

/// The player's words for why a save could not be written.
std::string_view NoticeFor(int errorNumber) {
    // Lack of permission and a read-only disk share one notice, a full disk and a used-up quota
    // another. Any other number gets the general one, including the 0 that Write starts from.
    switch (errorNumber) {
    case EROFS:
    case EACCES:
    case EPERM:
        return SaveDataController::kNoticeReadOnly;
    case ENOSPC:
    case EDQUOT:
        return SaveDataController::kNoticeFull;
    default:
        return SaveDataController::kNoticeCannotWrite;
    }
}

} // namespace

void SaveDataController::Awake() {
    ConfigSingleton(this);
    if (CanvasObjects* c = CanvasController::Objects()) {
        Platform::SetActive(c->loadingCanvas, true);
    }
    StartRoutine(LoadingCanvasBackUp());
    // Has to run before the two calls below, which read loadedSaveData. The tokens go last because
    // LoadJwtConfig also starts the loading screen's token check.
    LoadSavedFile();
    HandOverLoadedRecord();
    LoadJwtConfig();
}

// Shared by Awake and LoadNewData. The steps do nothing for a controller that does not exist or
// when no record is loaded. Balances and the best distance are not among them: LoadCurrency sets
// those, because they may come from the backend instead.
void SaveDataController::HandOverLoadedRecord() {
    LoadTutorialChecks();
    LoadOfflineStorageMode();
    LoadSoundConfig();
    LoadSkinInfo();
    LoadItemInfo();
    LoadAchievementInfo();
    LoadOtherData();
}

void SaveDataController::OnEnable() {
    NS_Events::NetworkEvents::OnUserLoggedInAgain.Add<&SaveDataController::OnUserLoggedInAgain>(this);
    NS_Events::UIEvents::OnClickStartButton.Add<&SaveDataController::OnStartRun>(this);
}

// Mirrors OnEnable: a listener added there needs its Remove here with the same method and object,
// or the event would go on calling a disabled object.
void SaveDataController::OnDisable() {
    NS_Events::NetworkEvents::OnUserLoggedInAgain.Remove<&SaveDataController::OnUserLoggedInAgain>(this);
    NS_Events::UIEvents::OnClickStartButton.Remove<&SaveDataController::OnStartRun>(this);
}

// Saves only when the run has gone on since the last successful save, so quitting from the menu or
// right after a pause that saved writes nothing.
void SaveDataController::OnApplicationQuit() {
    if (RunProgressPending()) {
        Platform::Log::Info("save: the app ends during a run; its progress is saved");
        SaveGame();
    }
}

void SaveDataController::OnStartRun() {
    // Forgets the last run's mark. Otherwise a new run that reached the very same distance, stars
    // and gems would pass for one already saved.
    savedRun.reset();
}

bool SaveDataController::RunProgressPending() const {
    const GameController* game = GameController::controller;
    if (game == nullptr || !game->hasStarted || (game->metersPassed <= 0 && game->starsCollected == 0)) {
        return false;
    }
    // Saved at a pause, a continue or the end of the run: pending again only once it has gone on.
    const RunMark now{game->metersPassed, game->starsCollected, static_cast<int>(game->gemsCurrent)};
    // An empty savedRun differs from any mark, so a run not yet saved is pending. After a save at
    // 250 metres and 12 stars, the run is pending again at 260 metres.
    return savedRun != now;
}

Platform::Routine SaveDataController::LoadingCanvasBackUp() {
    co_await Platform::NextFrame{};
    // Something may have hidden it in the first frame; until the game is entered it stays.
    CanvasObjects* c = CanvasController::Objects();
    // LoadData switches the home canvas on, so an active one means the game was entered and the
    // loading canvas was hidden for good reason.
    const bool entered = c != nullptr && c->homeCanvas != nullptr && c->homeCanvas->activeSelf();
    if (c != nullptr && c->loadingCanvas != nullptr && !c->loadingCanvas->activeSelf() && !entered) {
        c->loadingCanvas->SetActive(true);
    }
}

std::filesystem::path SaveDataController::SaveFilePath() const {
    return Platform::DataFolder::File(FILE_NAME);
}

std::filesystem::path SaveDataController::BackupFilePath() const {
    return Platform::DataFolder::File(kBackupFileName);
}

const std::optional<Platform::SecretKey>& SaveDataController::TokenKey() {
    // Set before the lookup so that a failure is remembered as well: the credential store is asked
    // once, and the error is logged once instead of for every token.
    if (!tokenKeyLooked) {
        tokenKeyLooked = true;
        std::string error;
        if (auto found = Platform::CredentialStore::LoadOrCreateKey(kTokenKeyName,
                                                                    Platform::DataFolder::Path(), &error)) {
            tokenKey = found->key;
        } else {
            Platform::Log::Error("save: no key for the login tokens ({0}); they are not kept", error);
        }
    }
    return tokenKey;
}

// An empty result means either that there was no token or that there is no key. Write tells the
// two apart by comparing with the plain token.
std::string SaveDataController::Seal(const std::string& token) {
    if (token.empty()) {
        return {};
    }
    const auto& key = TokenKey();
    return key ? Platform::SealText(token, *key) : std::string();
}

// `which` serves only the log message. An empty token returns before the key is looked up, so a
// save made while signed out causes no warning.
std::string SaveDataController::Open(const std::string& sealed, const char* which) {
    if (sealed.empty()) {
        return {};
    }
    const auto& key = TokenKey();
    std::optional<std::string> token = key ? Platform::OpenText(sealed, *key) : std::nullopt;
    if (!token) {
        // Another machine's or user's file, or a key that was lost: sign in again.
        Platform::Log::Warning("save: the saved {0} token cannot be opened here; it is left empty", which);
        return {};
    }
    return *token;
}

void SaveDataController::SaveGame() {
    // Starts from defaults, not from loadedSaveData, so a field that SaveData does not gather is
    // written with a new player's value. A field added to the record needs a line there too.
    NS_Core::SaveData record;
    SaveData(record);
    if (Write(record)) {
        // Marked only after a successful write. If the write fails the progress stays pending, and
        // OnApplicationQuit tries again.
        if (const GameController* game = GameController::controller) {
            savedRun = RunMark{game->metersPassed, game->starsCollected, static_cast<int>(game->gemsCurrent)};
        }
    }
}

// Returns true once the main file is replaced, whatever becomes of the backup. On false
// previousGood is unchanged, so it still matches the last good file.
bool SaveDataController::Write(const NS_Core::SaveData& record) {
    if (fileBlocked) {
        Platform::Log::Warning(
            "save: not saved, so as not to replace the save file that could not be opened");
        return false;
    }
    NS_Core::SaveData stored = record;
    stored.jwtAccess = Seal(record.jwtAccess);
    stored.jwtRefresh = Seal(record.jwtRefresh);
    // A token that was there but came back empty could not be sealed. With no key, "abc" seals to
    // "", so the two sides differ and both tokens are dropped.
    if (stored.jwtAccess.empty() != record.jwtAccess.empty() ||
        stored.jwtRefresh.empty() != record.jwtRefresh.empty()) {
        // A token is never written in the clear: without a key neither is kept.
        stored.jwtAccess.clear();
        stored.jwtRefresh.clear();
    }
    // The header is put around the finished encoding, so ReadRecord can detect damage before it
    // tries to decode anything.
    const std::string bytes =
        Platform::AddIntegrityHeader(Platform::EncodeCbor(SaveDataCodec::Encode(stored)));
    std::string error;
    int errorNumber = 0;
    if (!Platform::WriteFileAtomically(SaveFilePath(), bytes, &error, &errorNumber)) {
        Platform::Log::Error("save: the game was not saved: {0}", error);
        TellPlayer(NoticeFor(errorNumber));
        return false;
    }
    // Only now that the new file is whole on disk does the one it replaced become the backup.
    if (previousGood && !backupBlocked && *previousGood != bytes &&
        !Platform::WriteFileAtomically(BackupFilePath(), *previousGood, &error)) {
        // Only logged, because the save itself has succeeded and the player has lost nothing.
        Platform::Log::Warning("save: the backup was not updated: {0}", error);
    }
    // The bytes just written are what the next differing save turns into the backup. Writing A,
    // then B, then exactly B again leaves A as the backup, since equal bytes do not push it out.
    previousGood = bytes;
    return true;
}

// Fills the record from whichever controllers exist now; the fields of an absent one keep the
// values the caller passed in. It changes only the record and writes no file.
void SaveDataController::SaveData(NS_Core::SaveData& saveData) {
    if (const SkinController* skins = SkinController::controller) {
        saveData.selectedSkinID = skins->selectedSkinID;
        ConfigDataFromListOfSavable(skins->skinsInfo, saveData.skinsInfo, listCounter, true);
    }
    if (const MusicController* music = MusicController::Controller()) {
        saveData.isMusicOn = music->isMusicOn;
    }
    if (const FXAudioController* effects = FXAudioController::controller) {
        saveData.isAudioOn = effects->IsAudioOn();
    }
    if (const UI_AudioController* interface = UI_AudioController::controller) {
        saveData.isUiAudioOn = interface->IsAudioOn();
    }
    // A static flag, so it needs no controller and is gathered unconditionally.
    saveData.isVibratonOn = VibrationController::isVibrationOn;
    if (const GameController* game = GameController::controller) {
        saveData.metersPassedHighScore = game->metersPassedHighscore;
        saveData.starsCollectedSum = game->starsCollectedSum;
        saveData.honorPointsSum = game->gemsSum;
        saveData.offlineModeStorage = game->offlineModeStorage;
        saveData.beaconPos = game->beaconPos;
        saveData.stackItems = game->stackItems;
    }
    if (const TutorialController* tutorial = TutorialController::controller) {
        saveData.tutorialChecksInfo = tutorial->tutorialChecksInfo.DeepCopy();
    }
    if (const ItemUpgradeController* upgrades = ItemUpgradeController::controller) {
        ConfigDataFromListOfSavable(upgrades->itemsUpgradeInfo, saveData.itemUpgradeInfo, listCounter, true);
    }
    if (const AchievementController* achievements = AchievementController::controller) {
        ConfigDataFromListOfSavable(achievements->achievementInfo, saveData.achievementInfo, listCounter,
                                    true);
    }
    // Both tokens or none: one alone cannot sign the player in.
    if (const BackController* back = BackController::controller;
        back != nullptr && !back->jwtAccess.empty() && !back->jwtRefresh.empty()) {
        saveData.jwtAccess = back->jwtAccess;
        saveData.jwtRefresh = back->jwtRefresh;
    }
    if (const InAppRatingController* rating = InAppRatingController::controller) {
        saveData.askedForReview = rating->askedForReview;
    }
    Platform::Log::Info("Game Saved.");
}

// Puts the gathering off by a frame, so the record takes the controllers' values as they stand in
// the next frame, not at the moment of the call.
Platform::Routine SaveDataController::SaveGameFix() {
    co_await Platform::NextFrame{};
    SaveGame();
}

// Only the first notice reaches the player. Nothing in these methods clears toldPlayer, so a disk
// that stays full does not raise a notice at every save.
void SaveDataController::TellPlayer(std::string_view message) {
    if (!toldPlayer) {
        toldPlayer = true;
        SaveNotice::Raise(message);
    }
}

// False means the file is still at its old place. LoadSavedFile then blocks that file so that no
// save replaces it.
bool SaveDataController::KeepAside(const std::filesystem::path& file, const std::string& why) {
    std::string error;
    if (const std::optional<std::filesystem::path> aside = Platform::KeepAside(file, &error)) {
        Platform::Log::Error("save: {0} cannot be read ({1}); it is kept as {2}", file.filename().string(),
                             why, aside->filename().string());
        return true;
    }
    Platform::Log::Error("save: {0} cannot be read ({1}) nor kept aside ({2})", file.filename().string(), why,
                         error);
    return false;
}

// Reads one file and classifies the outcome without touching the controller's own state;
// LoadSavedFile decides what each state means for the main file and for the backup.
SaveDataController::StoredRecord SaveDataController::ReadRecord(const std::filesystem::path& file) {
    using State = StoredRecord::State;
    StoredRecord read;
    std::error_code statusError;
    // Not followed: a link that leads nowhere is still something a save would replace.
    const std::filesystem::file_status status = std::filesystem::symlink_status(file, statusError);
    // Tested before the error code, because a missing file can set that too. In the other order a
    // new player would count as having a file that cannot be opened, and nothing would be saved.
    if (status.type() == std::filesystem::file_type::not_found) {
        return read;
    }
    if (statusError) {
        read.state = State::CannotOpen;
        read.why = file.string() + ": " + statusError.message();
        return read;
    }
    std::optional<std::string> bytes = Platform::ReadTextFile(file, &read.why);
    if (!bytes) {
        read.state = State::CannotOpen;
        return read;
    }
    // An empty file holds nothing worth keeping aside, so it is treated like a missing one and may
    // be overwritten.
    if (bytes->empty()) {
        read.state = State::Empty;
        return read;
    }
    std::string_view body;
    if (Platform::CheckIntegrity(*bytes, &body) == Platform::Integrity::Damaged) {
        read.state = State::Damaged;
        read.why = "its integrity check fails";
        return read;
    }
    std::optional<Platform::JsonValue> tree = Platform::DecodeCbor(body, &read.why);
    std::vector<std::string> problems;
    // Either step can fail, and both leave their reason in read.why; the result is Damaged in both
    // cases.
    read.record = tree ? SaveDataCodec::Decode(*tree, &read.why, &problems) : std::nullopt;
    if (!read.record) {
        read.state = State::Damaged;
        return read;
    }
    // Single unreadable fields do not make the file damaged: the record is used with defaults in
    // their place.
    for (const std::string& problem : problems) {
        Platform::Log::Warning("save: {0}: {1}; the new record's value is used", file.filename().string(),
                               problem);
    }
    read.state = State::Loaded;
    // The whole file is kept, header included, because Write later stores these bytes unchanged as
    // the backup.
    read.bytes = std::move(*bytes);
    return read;
}

// The record arrives with sealed tokens and is kept with plain ones. If either cannot be opened
// both are cleared, as one alone is of no use for signing in.
void SaveDataController::TakeRecord(NS_Core::SaveData record) {
    record.jwtAccess = Open(record.jwtAccess, "access");
    record.jwtRefresh = Open(record.jwtRefresh, "refresh");
    if (record.jwtAccess.empty() || record.jwtRefresh.empty()) {
        record.jwtAccess.clear();
        record.jwtRefresh.clear();
    }
    loadedSaveData = std::move(record);
}

void SaveDataController::LoadSavedFile() {
    using State = StoredRecord::State;
    loadedSaveData.reset();
    // Becomes true whenever either file exists with something in it, even if it cannot be read.
    // PlayBackStory uses it to tell a returning player from a new one.
    hasLocalSaveData = false;
    fileBlocked = false;
    backupBlocked = false;
    previousGood.reset();
    const std::filesystem::path file = SaveFilePath();
    const std::filesystem::path backup = BackupFilePath();
    Platform::RemoveInterruptedWrites(file);
    Platform::RemoveInterruptedWrites(backup);

    // The main file decides alone when it loads or cannot be opened. The backup is consulted only
    // when the main file is missing, empty, or damaged and already moved aside.
    StoredRecord primary = ReadRecord(file);
    switch (primary.state) {
    case State::Loaded:
        hasLocalSaveData = true;
        previousGood = std::move(primary.bytes);
        TakeRecord(std::move(*primary.record));
        return;
    case State::CannotOpen:
        // Perhaps only for now (too many open files, a permission put right later): the file
        // may hold all of the player's progress, so nothing is written over it.
        hasLocalSaveData = true;
        fileBlocked = true;
        Platform::Log::Error("save: the save file cannot be opened ({0}); it is left as it is and this "
                             "session is not saved",
                             primary.why);
        TellPlayer(kNoticeCannotOpen);
        // The backup is not tried and loadedSaveData stays empty. LoadGame then plays on with a
        // new record in memory, while Write and DeleteSavedData leave both files alone.
        return;
    case State::Damaged:
        hasLocalSaveData = true;
        // Moving the damaged file frees its name for the next save. If it cannot be moved, it is
        // handled like one that cannot be opened.
        if (!KeepAside(file, primary.why)) {
            fileBlocked = true;
            TellPlayer(kNoticeCannotOpen);
            return;
        }
        break;
    case State::Missing:
    case State::Empty:
        break;
    }

    StoredRecord fallback = ReadRecord(backup);
    switch (fallback.state) {
    case State::Loaded:
        hasLocalSaveData = true;
        Platform::Log::Warning("save: the save file is {0}; the backup {1} is loaded instead",
                               primary.state == State::Damaged ? "damaged" : "missing",
                               backup.filename().string());
        // The backup already holds this record; the next save leaves it there.
        TakeRecord(std::move(*fallback.record));
        // previousGood is still empty here, so the next Write skips its backup step.
        return;
    case State::CannotOpen:
        hasLocalSaveData = true;
        // Saves still go to the main file; only rewriting and deleting the backup are held back.
        backupBlocked = true;
        Platform::Log::Error("save: the backup cannot be opened ({0}); it is left as it is", fallback.why);
        break;
    case State::Damaged:
        hasLocalSaveData = true;
        // Once moved aside, the damaged backup no longer stands in the way and a later save may
        // write a new one.
        backupBlocked = !KeepAside(backup, fallback.why);
        break;
    case State::Missing:
    case State::Empty:
        break;
    }
    // With the main file missing or empty and no usable backup, a new record is no loss of the
    // main save, so only the damaged case is logged.
    if (primary.state == State::Damaged) {
        Platform::Log::Error("save: no good save is left; a new record starts");
    }
}

void SaveDataController::LoadTutorialChecks() {
    if (TutorialController* tutorial = TutorialController::controller;
        tutorial != nullptr && loadedSaveData) {
        tutorial->tutorialChecksInfo = loadedSaveData->tutorialChecksInfo.DeepCopy();
    }
}

// A record whose storage was null leaves the controller's own storage as it is.
void SaveDataController::LoadOfflineStorageMode() {
    if (GameController* game = GameController::controller;
        game != nullptr && loadedSaveData && loadedSaveData->offlineModeStorage) {
        game->offlineModeStorage = *loadedSaveData->offlineModeStorage;
    }
}

void SaveDataController::LoadSoundConfig() {
    if (!loadedSaveData) {
        return;
    }
    if (MusicController* music = MusicController::Controller()) {
        music->isMusicOn = loadedSaveData->isMusicOn;
    }
    if (FXAudioController* effects = FXAudioController::controller) {
        effects->isAudioOn = loadedSaveData->isAudioOn;
    }
    if (UI_AudioController* interface = UI_AudioController::controller) {
        interface->isAudioOn = loadedSaveData->isUiAudioOn;
    }
}

// The reverse of the copy in SaveData: the record's list is now the first argument and the
// controller's list the second.
void SaveDataController::LoadSkinInfo() {
    if (SkinController* skins = SkinController::controller; skins != nullptr && loadedSaveData) {
        ConfigDataFromListOfSavable(loadedSaveData->skinsInfo, skins->skinsInfo, listCounter, false);
        skins->selectedSkinID = loadedSaveData->selectedSkinID;
    }
}

void SaveDataController::LoadItemInfo() {
    if (ItemUpgradeController* upgrades = ItemUpgradeController::controller;
        upgrades != nullptr && loadedSaveData) {
        ConfigDataFromListOfSavable(loadedSaveData->itemUpgradeInfo, upgrades->itemsUpgradeInfo, listCounter,
                                    false);
    }
}

void SaveDataController::LoadAchievementInfo() {
    AchievementController* achievements = AchievementController::controller;
    // An empty saved list is skipped, so it touches neither of the achievement lists.
    if (achievements == nullptr || !loadedSaveData || loadedSaveData->achievementInfo.empty()) {
        return;
    }
    // The same saved list goes to two places: the list of offline progress and the controller's
    // main list.
    ConfigDataFromListOfSavable(loadedSaveData->achievementInfo,
                                achievements->offlineModeAchievementsWithProgress, listCounter, true);
    ConfigDataFromListOfSavable(loadedSaveData->achievementInfo, achievements->achievementInfo, listCounter,
                                false);
}

void SaveDataController::LoadOtherData() {
    if (!loadedSaveData) {
        return;
    }
    if (InAppRatingController* rating = InAppRatingController::controller) {
        rating->askedForReview = loadedSaveData->askedForReview;
    }
    VibrationController::isVibrationOn = loadedSaveData->isVibratonOn;
    if (GameController* game = GameController::controller) {
        game->beaconPos = loadedSaveData->beaconPos;
        game->stackItems = loadedSaveData->stackItems;
    }
}

void SaveDataController::LoadJwtConfig() {
    // The login's token check starts with the loading screen once the backend exists.
    if (BackController* back = BackController::controller; back != nullptr && loadedSaveData) {
        back->jwtAccess = loadedSaveData->jwtAccess;
        back->jwtRefresh = loadedSaveData->jwtRefresh;
        // The token recovery refreshes with this one until a login or refresh gives a newer one.
        back->backTokenInfo.tokenPost.refreshToken = loadedSaveData->jwtRefresh;
        Platform::Log::RegisterSecret(loadedSaveData->jwtAccess);
        Platform::Log::RegisterSecret(loadedSaveData->jwtRefresh);
    }
    // Runs whether or not there were tokens to hand over, because the loading screen's check is
    // also due when there is no save. Tokens that do exist are in BackController and registered
    // with the log by then.
    if (loadingScreen != nullptr) {
        loadingScreen->CheckForJwt();
    }
}

void SaveDataController::LoadAtStart() {
    LoadGame();
}

void SaveDataController::LoadGame() {
    if (loadedSaveData) {
        LoadData();
        return;
    }
    // Reached when nothing could be loaded. This clears leftovers such as an empty file, and does
    // nothing while the main file is blocked.
    DeleteSavedData();
    LoadNewData();
}

// Needs the controllers to have their values already, from Awake or from LoadNewData. The home
// canvas comes last, after skin and balances are set; its being active is also how
// LoadingCanvasBackUp knows that the game was entered.
void SaveDataController::LoadData() {
    if (SkinController* skins = SkinController::controller) {
        skins->ConfigSkinAtStart();
    }
    LoadCurrency();
    if (CanvasObjects* c = CanvasController::Objects()) {
        Platform::SetActive(c->homeCanvas, true);
    }
}

void SaveDataController::LoadNewData() {
    loadedSaveData = NS_Core::SaveData{};
    // The new player's values reach the controllers as a loaded record's do, so the first save
    // writes them rather than whatever the controllers started with.
    HandOverLoadedRecord();
    LoadData();
    // Must follow LoadData: LoadCurrency puts the balances into GameController, and SaveGame
    // gathers them from there, not from loadedSaveData.
    SaveGame();
}

void SaveDataController::LoadCurrency() {
    GameController* game = GameController::controller;
    if (game == nullptr) {
        return;
    }
    // Signed in, the balances and the best distance come from the backend with the login; a
    // better distance kept on this device goes to the backend first.
    if (BackController* back = BackController::controller;
        StoreAuthentication::IsSignedIn() && back != nullptr) {
        // A reference into the login response, so raising it below also updates what the rest of
        // the game reads there.
        float& backBest = back->loginInfo.loginResponse.user.metersHighScore;
        if (loadedSaveData && loadedSaveData->metersPassedHighScore > backBest) {
            // Raised in both places before the score is sent, so the game and the login response
            // already agree when the send runs. With 900 on the device and 700 from the backend,
            // both become 900.
            game->metersPassedHighscore = loadedSaveData->metersPassedHighScore;
            backBest = loadedSaveData->metersPassedHighScore;
            if (SaveDataControllerBackEnd* sync = SaveDataControllerBackEnd::controller) {
                sync->SendScoreWithMeters(false, {}, {}, 0, 0);
            }
        }
        // backBest is now the larger of the two. With 500 on the device and 700 from the backend,
        // the block above is skipped and 700 is used.
        game->metersPassedHighscore = backBest;
        SaveDataControllerBackEnd::UpdateCurrencyInfoTakenFromBack();
    } else if (loadedSaveData) {
        // Signed out, or without a backend controller, the record is the only source. If there is
        // no record either, the controller keeps its values.
        game->metersPassedHighscore = loadedSaveData->metersPassedHighScore;
        game->starsCollectedSum = loadedSaveData->starsCollectedSum;
        game->gemsSum = loadedSaveData->honorPointsSum;
    }
    game->UpdateGemsText();
}

void SaveDataController::OnUserLoggedInAgain() {
    if (const GameController* game = GameController::controller; game != nullptr && loadedSaveData) {
        // Brings the record up to date before LoadCurrency may read it. If 10 gems were loaded and
        // the player now has 15, the signed-out branch would otherwise set the balance back to 10.
        loadedSaveData->honorPointsSum = game->gemsSum;
        loadedSaveData->starsCollectedSum = game->starsCollectedSum;
    }
    LoadCurrency();
}

void SaveDataController::DeleteSavedData() {
    // Returns before the backup is reached as well, so a blocked main file keeps both files in
    // place.
    if (fileBlocked) {
        Platform::Log::Warning("save: the save file that could not be opened is not deleted");
        return;
    }
    std::error_code error;
    // The error_code form does not throw, and it returns false for a file that was not there, so
    // the message appears only after a real deletion.
    if (std::filesystem::remove(SaveFilePath(), error)) {
        Platform::Log::Info("SaveData file deleted.");
    }
    // A backup left behind would come back as the save at the next start.
    if (!backupBlocked) {
        std::filesystem::remove(BackupFilePath(), error);
    }
    // Otherwise the next save would write the deleted game back as the backup.
    previousGood.reset();
}

// Clears the save without destroying it: the files are renamed, and with loadedSaveData empty the
// next LoadGame starts a new record.
void SaveDataController::KeepSavedDataAside() {
    loadedSaveData.reset();
    // The bytes of the old file would otherwise become the backup of the next one.
    previousGood.reset();
    if (fileBlocked) {
        Platform::Log::Warning("save: the save file that could not be opened is left where it is");
        return;
    }
    std::vector<std::filesystem::path> files{SaveFilePath()};
    if (!backupBlocked) {
        files.push_back(BackupFilePath());
    }
    for (const std::filesystem::path& file : files) {
        std::error_code error;
        // Looks at the link itself, as ReadRecord does, so a link that leads nowhere still counts
        // as a file to move.
        if (!std::filesystem::exists(std::filesystem::symlink_status(file, error))) {
            continue;
        }
        std::string why;
        // The Platform function is called directly because the member KeepAside logs its file as
        // unreadable, which is not the case here.
        if (const std::optional<std::filesystem::path> aside = Platform::KeepAside(file, &why)) {
            Platform::Log::Info("save: {0} is kept as {1}", file.filename().string(),
                                aside->filename().string());
        } else {
            Platform::Log::Error("save: {0} cannot be kept aside ({1})", file.filename().string(), why);
        }
    }
}

// Login tokens outlive the reset: LoadNewData does not touch BackController, and SaveGame gathers
// them from it again. While the main file is blocked, the new record lives only in memory.
void SaveDataController::DeleteSavedGameAndCreateNewData() {
    DeleteSavedData();
    LoadNewData();
}

// False when the story is already showing or a save was found at loading. LoadNewData's first save
// does not change hasLocalSaveData, so a new player still gets the story when this is called after
// LoadGame.
bool SaveDataController::PlayBackStory() {
    CanvasObjects* c = CanvasController::Objects();
    Platform::GameObject* story = c != nullptr ? c->backStoryCanvas : nullptr;
    if (story != nullptr && story->activeSelf()) {
        return false;
    }
    if (hasLocalSaveData) {
        Platform::Log::Info("Not Playing Back Story");
        return false;
    }
    Platform::Log::Info("Playing back story screen");
    Platform::SetActive(story, true);
    return true;
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
