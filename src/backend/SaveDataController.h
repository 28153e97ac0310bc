#pragma once

#include "backend/SaveData.h"
#include "core/Singleton.h"
#include "platform/crypto/SecretBox.h"
#include "platform/routine/Routine.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig {
class LoadingScreen;
}

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The save file `zel.astronaut` in the data folder: read once as the game scene wakes, handed to
/// the controllers, and rewritten whole from them whenever something worth keeping changes. The
/// live state stays in the controllers; a save collects a fresh record from them.
///
/// The file is CBOR of the record's self-describing tree (SaveDataCodec). The login tokens are
/// sealed in it with a key kept outside the file (CredentialStore); a file moved to another machine
/// or user loads with empty tokens. A save goes to a temporary file that replaces the old one only
/// once it is on disk; a file that cannot be read is kept aside, not deleted.
class SaveDataController : public Singleton<SaveDataController> {
public:
    static constexpr std::string_view FILE_NAME = "zel.astronaut";
    /// Names the key that seals the tokens.
    static constexpr std::string_view kTokenKeyName = "save-tokens";

    /// Shows the loading screen, reads the file and hands it to the controllers (which must all
    /// have woken before: this controller is made last).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Collects a new record from the controllers and writes it (see Write).
    virtual void SaveGame();
    /// SaveGame on the registered controller; nothing without one (scenes and tests without a
    /// save file).
    static void Save() {
        if (controller != nullptr) {
            controller->SaveGame();
        }
    }
    /// Writes `record` as the save file. False, and a log line with the reason, when it could not
    /// be written: the previous file then stands whole.
    bool Write(const NS_Core::SaveData& record);
    /// Fills `saveData` from the live controllers.
    void SaveData(NS_Core::SaveData& saveData);
    /// Waits a frame, then saves.
    Platform::Routine SaveGameFix();

    void LoadSavedFile();
    void LoadTutorialChecks();
    void LoadOfflineStorageMode();
    void LoadSoundConfig();
    void LoadSkinInfo();
    void LoadItemInfo();
    void LoadAchievementInfo();
    void LoadOtherData();
    /// The saved tokens into the backend client.
    void LoadJwtConfig();
    /// Entering the game: the loaded record, or a new one for a new player.
    void LoadAtStart();
    void LoadGame();
    void LoadData();
    void LoadNewData();
    void LoadCurrency();
    void DeleteSavedData();
    void DeleteSavedGameAndCreateNewData();
    /// Shows the back story to a player without a save file; true when it was shown.
    bool PlayBackStory();

    /// Copies `from` into `to` entry by entry through each entry's DeepCopy: appended after
    /// clearing `to` when `isAdding`, else over `to`'s entries by position (past its end, appended).
    /// Nothing happens when `from` is empty. `counter` holds the index during each copy.
    template <class T>
    static void ConfigDataFromListOfSavable(const std::vector<T>& from, std::vector<T>& to, int& counter,
                                            bool isAdding, const std::function<void()>& beforeCopy = {},
                                            const std::function<void()>& afterCopy = {}) {
        if (from.empty()) {
            return;
        }
        if (isAdding) {
            to.clear();
        }
        for (std::size_t i = 0; i < from.size(); ++i) {
            counter = static_cast<int>(i);
            if (beforeCopy) {
                beforeCopy();
            }
            Populate(from, to, counter, isAdding);
            if (afterCopy) {
                afterCopy();
            }
        }
        counter = 0;
    }
    template <class T>
    static void Populate(const std::vector<T>& from, std::vector<T>& to, int counter, bool isAdding) {
        const auto index = static_cast<std::size_t>(counter);
        T copy = from[index].DeepCopy();
        if (isAdding || index >= to.size()) {
            to.push_back(std::move(copy));
        } else {
            to[index] = std::move(copy);
        }
    }

    std::filesystem::path SaveFilePath() const;

    int listCounter = 0;
    bool isFirstTimePlayed = false;
    NS_LoadingCanvasConfig::LoadingScreen* loadingScreen = nullptr;
    /// The record read at start (never written back by a save), or none.
    std::optional<NS_Core::SaveData> loadedSaveData;
    /// A non-empty save file was there at start (also one that could not be read).
    bool hasLocalSaveData = false;

private:
    /// The Load* steps above, in their order.
    void HandOverLoadedRecord();
    void OnUserLoggedInAgain();
    Platform::Routine LoadingCanvasBackUp();
    /// The key that seals the tokens; none (and one log line) when no place can keep it.
    const std::optional<Platform::SecretKey>& TokenKey();
    std::string Seal(const std::string& token);
    std::string Open(const std::string& sealed, const char* which);
    void KeepAside(const std::string& why);

    std::optional<Platform::SecretKey> tokenKey;
    bool tokenKeyLooked = false;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
