#pragma once

#include "backend/OfflineModeStorage.h"
#include "core/Singleton.h"
#include "meta/RefreshLeaderboardDataConfig.h"
#include "platform/math/ObscuredInt.h"
#include "platform/routine/Routine.h"

#include <functional>
#include <string_view>

namespace Platform {
class GameObject;
class Text;
class TextMesh;
class Transform;
} // namespace Platform

namespace QuorvexAstronaut {
class SpawnLevelController;
}

namespace QuorvexAstronaut::NS_Core {
class CurrentBalanceView;
}

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The spine of a run: counts the distance flown along x, raises the difficulty, the star value
/// and the continue price with it, decides after each knock-out between a continue and the end
/// of the run, and places the high-score beacon. Also the visible area in world units and a
/// few shared services (an action after one frame, a digits-only integer parser).
class GameController : public Singleton<GameController> {
public:
    /// The singleton, read and written like `controller`.
    static GameController* Controller() { return controller; }
    /// The registered controller's `screenWidth` and `screenHeight`; 0 without one.
    static float ScreenWidth() { return controller != nullptr ? controller->screenWidth : 0; }
    static float ScreenHeight() { return controller != nullptr ? controller->screenHeight : 0; }
    static void SetController(GameController* value) { controller = value; }

    // Lifecycle.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

    // Visible area: half the visible height, and the full visible width, in world units.
    float screenHeight = 0;
    float screenWidth = 0;

    // Run state.
    bool hasStarted = false;
    bool isGamePaused = false;
    /// Latch of the current knock-out (set by the guarded raises of the end of a life).
    bool isGameOver = false;
    bool canDie = true;
    bool isInvulnerable = false;
    /// Set on quit: every run routine ends at its next step when it finds it set.
    bool restartGameBreakCoroutine = false;

    // Counters of the current run.
    float metersPassed = 0;
    int starsCollected = 0;
    Platform::ObscuredInt gemsCurrent = 0;
    /// The part of `starsCollected` and `gemsCurrent` also counted in `offlineModeStorage`, so a
    /// result that fails to reach the backend is not counted there a second time.
    int starsCollectedOffline = 0;
    int gemsCurrentOffline = 0;
    int objectsDestroyed = 0;
    int continueScreenCounter = 0;
    /// The distance, surviving the reset on quit (advertisement rules read it).
    float metersPassedAdCheckBackUp = 0;

    // Running totals (the save record's).
    float metersPassedHighscore = 0;
    int starsCollectedSum = 0;
    /// The gem balance.
    Platform::ObscuredInt gemsSum = 0;
    /// World x where the best distance was reached; -50 when there is none.
    float beaconPos = 0;
    OfflineModeStorage offlineModeStorage;

    // Difficulty, star value, continue price (distances in whole meters). The tuning values
    // below start at zero; the game scene sets them.
    /// World units along x for 0.1 m to count.
    float metersCountFactor = 0;
    int defaultMeterSpawningRate = 0;
    int currentMeterSpawningRate = 0;
    int spawningDifficultyCounter = 1;
    int maxLevelsOfDifficulty = 0;
    int defaultStarMeterSpawningRate = 0;
    int currentStarMeterSpawningRate = 0;
    int starMultiplier = 1;
    int defaultGemContinuePriceSpawningRate = 0;
    int currentGemContinuePriceSpawningRate = 0;
    float gemPriceContinueMultiplier = 0;

    // Continues, advertisements, rewards.
    float continueScreenAfter = 0;
    int maxContinueScreenCounter = 3;
    float adsAllowedMeterCount = 0;
    int honorPointsObjectsDestroyedWorth = 0;
    int itemStackMaxSlots = 0;
    /// The item stack's buttons show during a run (the settings switch; kept in the save file).
    bool stackItems = true;
    RefreshLeaderboardDataConfig leaderboardRefreshConfig;
    bool logDataOnPhone = false;

    // Scene references (may be left empty).
    Platform::Text* scoreText = nullptr;
    Platform::Text* gemsText = nullptr;
    Platform::Text* metersPassedText = nullptr;
    Platform::Text* menuGemTextStatus = nullptr;
    Platform::TextMesh* highscoreBeaconText = nullptr;
    CurrentBalanceView* homeScreenPlayerStats = nullptr;
    Platform::GameObject* highScoreBeacon = nullptr;
    Platform::Transform* playerTransform = nullptr;
    SpawnLevelController* spawnLevelController = nullptr;

    // Events.
    void OnStart();
    void OnPause();
    void OnQuit();
    void OnUserLoggedInBack();
    void OnUserLoggedInAgain();

    // Operations.
    void GetCameraSize();
    void RaiseGameOverOrContinue();
    void GameOver();
    void SaveProgress();
    void AddToMeters(float meters);
    void AddToStarsCollected(int amount);
    void AddToGemsCurrent(int amount);
    void AddToGemsAll(int amount);
    void OfflineStorageAddStarsAndGems(int starAmount, int gemAmount);
    void AddToDestroyedObjects(int objects);
    void UpdateGemsText();
    void ResetTextFields();
    void SetBeaconToPositionSafely();
    void UpdateBeaconPos();
    void SetBeaconToPosition();
    void SetBeaconPos();
    /// Calls `action` after one frame; stopped, like every routine of this component, on quit.
    void InvokeActionAfterFrame(std::function<void()> action);
    /// The digits of `text` as a 32-bit integer; 0 when there are none or too many.
    static int ParseInt(std::string_view text);

    /// The last or current run went further than `adsAllowedMeterCount`.
    bool AdsAllowed() const { return metersPassedAdCheckBackUp > adsAllowedMeterCount; }
    bool IsOfflineModeStorageEmpty() const {
        return offlineModeStorage.gemsToSend == 0 && offlineModeStorage.starsToSend == 0;
    }

private:
    Platform::Routine CountDistance();
    Platform::Routine AfterFrame(std::function<void()> action);
    float PlayerX() const;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
