#include "backend/SaveDataController.h"

#include "backend/BackController.h"
#include "backend/SaveDataCodec.h"
#include "backend/StoreAuthentication.h"
#include "core/CanvasController.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/MusicController.h"
#include "core/NetworkEvents.h"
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

#include <chrono>
#include <ctime>
#include <system_error>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

namespace {

/// A name beside the save file for one that could not be read: "zel.astronaut.unreadable-<time>".
std::filesystem::path AsideName(const std::filesystem::path& file) {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::filesystem::path aside = file;
    aside += std::string(".unreadable-") + stamp;
    std::error_code error;
    for (int n = 2; std::filesystem::exists(aside, error); ++n) {
        aside = file;
        aside += std::string(".unreadable-") + stamp + "-" + std::to_string(n);
    }
    return aside;
}

} // namespace

void SaveDataController::Awake() {
    ConfigSingleton(this);
    if (CanvasObjects* c = CanvasController::Objects()) {
        Platform::SetActive(c->loadingCanvas, true);
    }
    StartRoutine(LoadingCanvasBackUp());
    LoadSavedFile();
    HandOverLoadedRecord();
    LoadJwtConfig();
}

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
}

void SaveDataController::OnDisable() {
    NS_Events::NetworkEvents::OnUserLoggedInAgain.Remove<&SaveDataController::OnUserLoggedInAgain>(this);
}

Platform::Routine SaveDataController::LoadingCanvasBackUp() {
    co_await Platform::NextFrame{};
    // Something may have hidden it in the first frame; until the game is entered it stays.
    CanvasObjects* c = CanvasController::Objects();
    const bool entered = c != nullptr && c->homeCanvas != nullptr && c->homeCanvas->activeSelf();
    if (c != nullptr && c->loadingCanvas != nullptr && !c->loadingCanvas->activeSelf() && !entered) {
        c->loadingCanvas->SetActive(true);
    }
}

std::filesystem::path SaveDataController::SaveFilePath() const {
    return Platform::DataFolder::File(FILE_NAME);
}

const std::optional<Platform::SecretKey>& SaveDataController::TokenKey() {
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

std::string SaveDataController::Seal(const std::string& token) {
    if (token.empty()) {
        return {};
    }
    const auto& key = TokenKey();
    return key ? Platform::SealText(token, *key) : std::string();
}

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
    NS_Core::SaveData record;
    SaveData(record);
    Write(record);
}

bool SaveDataController::Write(const NS_Core::SaveData& record) {
    NS_Core::SaveData stored = record;
    stored.jwtAccess = Seal(record.jwtAccess);
    stored.jwtRefresh = Seal(record.jwtRefresh);
    if (stored.jwtAccess.empty() != record.jwtAccess.empty() ||
        stored.jwtRefresh.empty() != record.jwtRefresh.empty()) {
        // A token is never written in the clear: without a key neither is kept.
        stored.jwtAccess.clear();
        stored.jwtRefresh.clear();
    }
    const std::string bytes = Platform::EncodeCbor(SaveDataCodec::Encode(stored));
    std::string error;
    if (!Platform::WriteFileAtomically(SaveFilePath(), bytes, &error)) {
        Platform::Log::Error("save: the game was not saved: {0}", error);
        return false;
    }
    return true;
}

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
    saveData.isVibratonOn = VibrationController::isVibrationOn;
    if (const GameController* game = GameController::controller) {
        saveData.metersPassedHighScore = game->metersPassedHighscore;
        saveData.starsCollectedSum = game->starsCollectedSum;
        saveData.honorPointsSum = game->gemsSum;
        saveData.offlineModeStorage = game->offlineModeStorage;
        saveData.beaconPos = game->beaconPos;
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

Platform::Routine SaveDataController::SaveGameFix() {
    co_await Platform::NextFrame{};
    SaveGame();
}

void SaveDataController::KeepAside(const std::string& why) {
    const std::filesystem::path file = SaveFilePath();
    const std::filesystem::path aside = AsideName(file);
    std::error_code error;
    std::filesystem::rename(file, aside, error);
    if (error) {
        Platform::Log::Error("save: the save file cannot be read ({0}) nor kept aside ({1})", why,
                             error.message());
    } else {
        Platform::Log::Error(
            "save: the save file cannot be read ({0}); it is kept as {1} and a new record starts", why,
            aside.string());
    }
}

void SaveDataController::LoadSavedFile() {
    loadedSaveData.reset();
    hasLocalSaveData = false;
    const std::filesystem::path file = SaveFilePath();
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return;
    }
    std::string readError;
    std::optional<std::string> bytes = Platform::ReadTextFile(file, &readError);
    if (!bytes) {
        hasLocalSaveData = true;
        Platform::Log::Error("save: {0}", readError);
        return;
    }
    if (bytes->empty()) {
        return;
    }
    hasLocalSaveData = true;
    std::string decodeError;
    std::optional<Platform::JsonValue> tree = Platform::DecodeCbor(*bytes, &decodeError);
    std::vector<std::string> problems;
    std::optional<NS_Core::SaveData> record =
        tree ? SaveDataCodec::Decode(*tree, &decodeError, &problems) : std::nullopt;
    if (!record) {
        KeepAside(decodeError);
        return;
    }
    for (const std::string& problem : problems) {
        Platform::Log::Warning("save: {0}; the new record's value is used", problem);
    }
    record->jwtAccess = Open(record->jwtAccess, "access");
    record->jwtRefresh = Open(record->jwtRefresh, "refresh");
    if (record->jwtAccess.empty() || record->jwtRefresh.empty()) {
        record->jwtAccess.clear();
        record->jwtRefresh.clear();
    }
    loadedSaveData = std::move(record);
}

void SaveDataController::LoadTutorialChecks() {
    if (TutorialController* tutorial = TutorialController::controller;
        tutorial != nullptr && loadedSaveData) {
        tutorial->tutorialChecksInfo = loadedSaveData->tutorialChecksInfo.DeepCopy();
    }
}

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
    if (achievements == nullptr || !loadedSaveData || loadedSaveData->achievementInfo.empty()) {
        return;
    }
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
    }
}

void SaveDataController::LoadJwtConfig() {
    // The login's token check starts with the loading screen once the backend exists.
    if (BackController* back = BackController::controller; back != nullptr && loadedSaveData) {
        back->jwtAccess = loadedSaveData->jwtAccess;
        back->jwtRefresh = loadedSaveData->jwtRefresh;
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
    DeleteSavedData();
    LoadNewData();
}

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
    SaveGame();
}

void SaveDataController::LoadCurrency() {
    GameController* game = GameController::controller;
    if (game == nullptr) {
        return;
    }
    // Signed in, the balances and the best distance come from the backend with the login; the
    // game plays offline until then.
    if (!StoreAuthentication::IsSignedIn() && loadedSaveData) {
        game->metersPassedHighscore = loadedSaveData->metersPassedHighScore;
        game->starsCollectedSum = loadedSaveData->starsCollectedSum;
        game->gemsSum = loadedSaveData->honorPointsSum;
    }
    game->UpdateGemsText();
}

void SaveDataController::OnUserLoggedInAgain() {
    if (const GameController* game = GameController::controller; game != nullptr && loadedSaveData) {
        loadedSaveData->honorPointsSum = game->gemsSum;
        loadedSaveData->starsCollectedSum = game->starsCollectedSum;
    }
    LoadCurrency();
}

void SaveDataController::DeleteSavedData() {
    std::error_code error;
    if (std::filesystem::remove(SaveFilePath(), error)) {
        Platform::Log::Info("SaveData file deleted.");
    }
}

void SaveDataController::DeleteSavedGameAndCreateNewData() {
    DeleteSavedData();
    LoadNewData();
}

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
