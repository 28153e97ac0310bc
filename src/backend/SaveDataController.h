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
/// The file is CBOR of the record's self-describing tree (SaveDataCodec) behind an integrity
/// header (Platform::AddIntegrityHeader); files written before the header load as they are. The
/// login tokens are sealed in it with a key kept outside the file (CredentialStore); a file moved
/// to another machine or user loads with empty tokens.
///
/// A save goes to a temporary file that replaces the old one only once it is on disk; then the
/// save before it becomes the backup `zel.astronaut.bak`. Nothing the game cannot read is ever
/// deleted: a damaged file is kept aside and the backup loads in its place; a file that cannot be
/// opened at all (no permission, a folder or a FIFO in its place, too long) is left as it is and
/// the session plays on without saving over it. When progress cannot be saved the player is
/// told once on screen (SaveNotice).
class SaveDataController : public Singleton<SaveDataController> {
public:
    static constexpr std::string_view FILE_NAME = "zel.astronaut";
    static constexpr std::string_view kBackupFileName = "zel.astronaut.bak";
    /// Names the key that seals the tokens.
    static constexpr std::string_view kTokenKeyName = "save-tokens";

    static constexpr std::string_view kNoticeCannotOpen =
        "Progress can't be saved: the save file can't be opened";
    static constexpr std::string_view kNoticeReadOnly =
        "Progress can't be saved: the data folder is read-only";
    static constexpr std::string_view kNoticeFull = "Progress can't be saved: the data folder is full";
    static constexpr std::string_view kNoticeCannotWrite =
        "Progress can't be saved: the save file can't be written";

    /// Shows the loading screen, reads the file and hands it to the controllers (which must all
    /// have woken before: this controller is made last).
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    /// The app ends: a run whose progress has not been saved yet is saved, once; nothing is
    /// written when nothing of a run is pending.
    void OnApplicationQuit() override;

    /// Collects a new record from the controllers and writes it (see Write).
    virtual void SaveGame();
    /// SaveGame on the registered controller; nothing without one (scenes and tests without a
    /// save file).
    static void Save() {
        if (controller != nullptr) {
            controller->SaveGame();
        }
    }
    /// Writes `record` as the save file, then the file it replaced as the backup. False, and a log
    /// line with the reason, when it could not be written (the player is told the first time):
    /// the previous file and the backup then stand whole. Also false, writing nothing, all the
    /// session long when the file found at start could not be opened.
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
    /// The saved tokens into the backend client, then the login screen's token check (when it is
    /// known).
    void LoadJwtConfig();
    /// Entering the game: the loaded record, or a new one for a new player.
    void LoadAtStart();
    void LoadGame();
    void LoadData();
    void LoadNewData();
    void LoadCurrency();
    /// Deletes the file and its backup; leaves alone one that could not be opened at start.
    void DeleteSavedData();
    void DeleteSavedGameAndCreateNewData();
    /// Moves the save file and its backup aside (renamed beside them, as a damaged file is) and
    /// forgets the loaded record: the next save starts a new file and nothing of the old one is
    /// lost. Leaves alone a file that could not be opened at start.
    void KeepSavedDataAside();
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
    std::filesystem::path BackupFilePath() const;

    int listCounter = 0;
    bool isFirstTimePlayed = false;
    NS_LoadingCanvasConfig::LoadingScreen* loadingScreen = nullptr;
    /// The record read at start (never written back by a save), or none.
    std::optional<NS_Core::SaveData> loadedSaveData;
    /// A non-empty save file was there at start (also one that could not be read).
    bool hasLocalSaveData = false;

private:
    /// A save file as read at start.
    struct StoredRecord {
        enum class State { Missing, Empty, CannotOpen, Damaged, Loaded };
        State state = State::Missing;
        std::optional<NS_Core::SaveData> record;
        /// The file's bytes, header and all, when it loaded.
        std::string bytes;
        /// Why it could not be opened or was damaged.
        std::string why;
    };
    /// What a run had when it was last saved.
    struct RunMark {
        float meters = 0;
        int stars = 0;
        int gems = 0;
        bool operator==(const RunMark&) const = default;
    };

    /// The Load* steps above, in their order.
    void HandOverLoadedRecord();
    void OnUserLoggedInAgain();
    void OnStartRun();
    Platform::Routine LoadingCanvasBackUp();
    /// The key that seals the tokens; none (and one log line) when no place can keep it.
    const std::optional<Platform::SecretKey>& TokenKey();
    std::string Seal(const std::string& token);
    std::string Open(const std::string& sealed, const char* which);
    static StoredRecord ReadRecord(const std::filesystem::path& file);
    /// Opens the tokens of a record read from a file and makes it the loaded one.
    void TakeRecord(NS_Core::SaveData record);
    /// Moves a damaged file aside; false (and a log line) when it stays in the way.
    static bool KeepAside(const std::filesystem::path& file, const std::string& why);
    /// Shows `message` on screen, the first time only.
    void TellPlayer(std::string_view message);
    /// A run is under way, has got somewhere, and has not been saved since.
    bool RunProgressPending() const;

    std::optional<Platform::SecretKey> tokenKey;
    bool tokenKeyLooked = false;
    /// The save file found at start could not be opened: it is neither written nor deleted.
    bool fileBlocked = false;
    /// The same for the backup: it is neither replaced nor deleted.
    bool backupBlocked = false;
    /// The bytes of the last good save file, the backup once the next save is on disk.
    std::optional<std::string> previousGood;
    bool toldPlayer = false;
    /// Since the start of the current run, when it was last saved.
    std::optional<RunMark> savedRun;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
