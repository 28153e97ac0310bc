/*
 * Runs one flight from start to quit: a per-frame routine turns the player's movement along x into
 * tenths of a meter, and whole meters trigger the star, continue-price and difficulty steps. The
 * UI events start, pause and quit it. Knock-outs go through RaiseGameOverOrContinue, which updates
 * the best distance before it raises an event. Counters of the run are zeroed on quit, not on
 * start, while the gem balance, star total and high score carry on into the next run. Stars and
 * gems earned without a signed-in connection are also added to offlineModeStorage.
 */
#include "core/GameController.h"

#include "backend/InternetController.h"
#include "backend/SaveDataController.h"
#include "backend/StoreAuthentication.h"
#include "core/FXAudioController.h"
#include "core/GameEvents.h"
#include "core/NetworkEvents.h"
#include "core/UIEvents.h"
#include "meta/AchievementController.h"
#include "meta/CurrentBalanceView.h"
#include "platform/log/Log.h"
#include "platform/math/Format.h"
#include "platform/render/Camera.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/Application.h"
#include "platform/scene/GameObject.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Text.h"
#include "services/AdsController.h"
#include "spawning/SpawnLevelController.h"
#include "spawning/TutorialController.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

namespace {

using NS_Events::GameEvents;
using NS_Events::NetworkEvents;
using NS_Events::UIEvents;

// Achievement ids checked at a knock-out.
constexpr int kAchievementAnaVis = 12;
constexpr int kAchievementKo = 13;
// Far smaller than one 0.1 m step, so 49.99999 floors to 50 while 49.9 still floors to 49.
constexpr float kTenthSlack = 0.005f;

void Show(Platform::Text* text, const std::string& value) {
    if (text != nullptr) {
        text->SetText(value);
    }
}

} // namespace

void GameController::Awake() {
    Platform::Log::SetEnabled(logDataOnPhone);
    // Numbers are written with "." whatever the system's locale.
    std::setlocale(LC_NUMERIC, "C");
    leaderboardRefreshConfig.SetAll();
    GetCameraSize();
    ConfigSingleton(this);
}

// OnDisable must remove exactly the listeners added here, so a handler added to one list needs its
// line in the other.
void GameController::OnEnable() {
    UIEvents::OnClickPause.Add<&GameController::OnPause>(this);
    UIEvents::OnClickStartButton.Add<&GameController::OnStart>(this);
    UIEvents::OnClickQuitGame.Add<&GameController::OnQuit>(this);
    NetworkEvents::OnUserLoggedInAgain.Add<&GameController::OnUserLoggedInAgain>(this);
    NetworkEvents::OnUserLoggedInBack.Add<&GameController::OnUserLoggedInBack>(this);
}

void GameController::Start() {
    Platform::Application::SetScreenSaverAllowed(false);
    Platform::Application::SetVSyncCount(0);
    Platform::Application::SetTargetFrameRate(60);
    spawnLevelController = SpawnLevelController::controller;
}

void GameController::OnDisable() {
    UIEvents::OnClickPause.Remove<&GameController::OnPause>(this);
    UIEvents::OnClickStartButton.Remove<&GameController::OnStart>(this);
    UIEvents::OnClickQuitGame.Remove<&GameController::OnQuit>(this);
    NetworkEvents::OnUserLoggedInAgain.Remove<&GameController::OnUserLoggedInAgain>(this);
    NetworkEvents::OnUserLoggedInBack.Remove<&GameController::OnUserLoggedInBack>(this);
}

// With an orthographic size of 5 and an aspect of 0.5, the height becomes 5 (half the view) and
// the width 5 (the whole view). Without a main camera both keep their previous values.
void GameController::GetCameraSize() {
    const Platform::Camera* camera = Platform::Camera::main();
    if (camera == nullptr) {
        return;
    }
    screenHeight = camera->orthographicSize;
    screenWidth = camera->orthographicSize * camera->aspect() * 2;
    Platform::Log::Info("Screen Height: " + Platform::Format("{0}", screenHeight) +
                        ", Screen Width: " + Platform::Format("{0}", screenWidth));
}

void GameController::OnStart() {
    metersPassedAdCheckBackUp = 0;
    // Must be cleared before the routine starts: OnQuit leaves it set, and CountDistance ends at
    // its first check when it finds it so.
    restartGameBreakCoroutine = false;
    spawningDifficultyCounter = 1;
    StartRoutine(CountDistance());
    SetBeaconToPositionSafely();
}

void GameController::OnPause() {
    SaveProgress();
    isGamePaused = true;
}

void GameController::OnQuit() {
    isInvulnerable = false;
    // Copied before the reset below, because AdsAllowed judges the finished run after the quit. A
    // run of 123.4 m leaves metersPassed at 0 and the backup at 123.4 until the next OnStart.
    const float finishedRun = metersPassed;
    continueScreenCounter = 0;
    objectsDestroyed = 0;
    metersPassed = 0;
    gemsCurrent = 0;
    starsCollectedOffline = 0;
    gemsCurrentOffline = 0;
    restartGameBreakCoroutine = true;
    metersPassedAdCheckBackUp = finishedRun;
    starsCollected = 0;
    // Comes after starsCollected is zeroed, so the score text shows 0, while the gem texts show
    // the balance, which a quit does not touch.
    UpdateGemsText();
    StopAllRoutines();
    hasStarted = false;
    // Releases the latch that GameEvents sets at a knock-out; left set, it would make the next
    // run's continue and game-over raises do nothing.
    isGameOver = false;
    isGamePaused = false;
    ResetTextFields();
}

void GameController::OnUserLoggedInBack() {
    UpdateGemsText();
}
void GameController::OnUserLoggedInAgain() {
    UpdateGemsText();
}

float GameController::PlayerX() const {
    return playerTransform != nullptr ? playerTransform->position().x : 0;
}

// Makes one pass a frame until the object is inactive or the quit flag is set. metersCountFactor
// must be above zero, or a player standing still would gain 0.1 m every frame. At 60 frames a
// second the count can rise by at most 6 m a second.
Platform::Routine GameController::CountDistance() {
    float referenceX = PlayerX();
    starMultiplier = 1;
    gemPriceContinueMultiplier = 0.5f;
    currentStarMeterSpawningRate = defaultStarMeterSpawningRate;
    currentGemContinuePriceSpawningRate = defaultGemContinuePriceSpawningRate;
    currentMeterSpawningRate = defaultMeterSpawningRate;
    spawningDifficultyCounter = 1;
    for (;;) {
        if (!gameObject().activeInHierarchy() || restartGameBreakCoroutine) {
            co_return;
        }
        const float x = PlayerX();
        if (x - referenceX >= metersCountFactor) {
            // At most 0.1 m a frame; the rest of a long step is not carried over.
            referenceX = x;
            AddToMeters(0.1f);
            // Tenths added up in floating point fall a hair short of whole meters (500 x 0.1 is
            // 49.99999); the whole meter counts when it is reached, not one step later.
            const int m = static_cast<int>(std::floor(metersPassed + kTenthSlack));
            // Equality is enough because a step of 0.1 m cannot jump over a whole meter, and
            // moving the threshold on at once keeps the remaining tenths of that meter from
            // matching again. The default must be positive. From 100 the thresholds are 100, 200,
            // 300 and so on, since 200 + 200 / 2 is 300.
            if (currentStarMeterSpawningRate == m) {
                currentStarMeterSpawningRate += currentStarMeterSpawningRate / starMultiplier;
                starMultiplier += 1;
            }
            // With the multiplier at 0.5 each threshold is three times the last: 100, 300, 900.
            // The price grows by half, rounded down, so 10 becomes 15, then 22, then 33.
            if (currentGemContinuePriceSpawningRate == m) {
                currentGemContinuePriceSpawningRate =
                    m + static_cast<int>(static_cast<float>(m) / gemPriceContinueMultiplier);
                if (AdsController* ads = AdsController::controller) {
                    ads->continueGemPrice +=
                        static_cast<int>(0.5f * static_cast<float>(static_cast<int>(ads->continueGemPrice)));
                }
            }
            // Uses the same even spacing as the stars, but ends after the last level. With a
            // default of 50 and 3 levels, rules 1, 2 and 3 are applied at 50, 100 and 150 m; the
            // counter then stands at 4 and the test fails.
            if (spawningDifficultyCounter <= maxLevelsOfDifficulty && currentMeterSpawningRate == m) {
                // Falls back to the registered controller when the pointer cached in Start is
                // null. The threshold and counter below advance even when neither exists.
                if (SpawnLevelController* levels = spawnLevelController != nullptr
                                                       ? spawnLevelController
                                                       : SpawnLevelController::controller) {
                    levels->SpawningRulesByRateCounter(spawningDifficultyCounter);
                }
                currentMeterSpawningRate += currentMeterSpawningRate / spawningDifficultyCounter;
                spawningDifficultyCounter += 1;
            }
        }
        co_await Platform::NextFrame{};
    }
}

void GameController::RaiseGameOverOrContinue() {
    Platform::Analytics::CustomEvent("Knocked_Out");
    AchievementController* achievements = AchievementController::controller;
    if (achievements != nullptr && metersPassed <= 10) {
        achievements->CheckAchievements(kAchievementAnaVis, true);
    }
    Platform::Log::Info("knocked achievemnt");
    if (achievements != nullptr) {
        achievements->CheckAchievements(kAchievementKo, true);
    }
    // Runs before either event is raised, so listeners that read the high score already see this
    // run's distance if it is a new best.
    UpdateBeaconPos();
    leaderboardRefreshConfig.SetAll();
    // Exactly continueScreenAfter meters is enough for a continue. With a maximum of 3, the fourth
    // qualifying knock-out of a run goes on to the game over.
    if (metersPassed >= continueScreenAfter && continueScreenCounter < maxContinueScreenCounter) {
        // A repeated call for the same knock-out must not use up another continue; the guard
        // inside RaiseOnContinue would come too late, after the count had risen.
        if (isGameOver) {
            return;
        }
        continueScreenCounter += 1;
        GameEvents::RaiseOnContinue();
        return;
    }
    GameEvents::RaiseOnGameOver();
    if (achievements != nullptr) {
        achievements->UpdateJourneymanAchievement();
    }
}

void GameController::GameOver() {
    if (canDie) {
        // Updates the best distance first, so that the save that follows finds the new value in
        // place.
        UpdateBeaconPos();
        SaveProgress();
    }
}

void GameController::SaveProgress() {
    SaveDataController::Save();
}

// Both distances grow together, and only OnQuit and OnStart make them differ. CountDistance
// compares whole meters by equality, so a caller adding more than a meter at once could skip a
// threshold.
void GameController::AddToMeters(float meters) {
    metersPassedAdCheckBackUp += meters;
    metersPassed += meters;
    Show(metersPassedText, Platform::Format("{0:F1}", metersPassed));
}

void GameController::AddToStarsCollected(int amount) {
    const int countedBefore = offlineModeStorage.starsToSend;
    OfflineStorageAddStarsAndGems(amount, 0);
    // The difference tells whether the storage took the stars: offline, 3 stars move starsToSend
    // from 7 to 10 and add 3 here; online it stays at 7 and adds 0.
    starsCollectedOffline += offlineModeStorage.starsToSend - countedBefore;
    starsCollected += amount;
    starsCollectedSum += amount;
    Show(scoreText, Platform::Format("{0}", starsCollected));
}

// Neither gem adder redraws anything; callers follow up with UpdateGemsText, as
// AddToDestroyedObjects does.
void GameController::AddToGemsCurrent(int amount) {
    gemsCurrent += amount;
}
void GameController::AddToGemsAll(int amount) {
    gemsSum += amount;
}

// Counts the amounts unless the player is signed in and a connection is confirmed. A missing
// InternetController is treated as offline.
void GameController::OfflineStorageAddStarsAndGems(int starAmount, int gemAmount) {
    InternetController* internet = InternetController::controller;
    if (StoreAuthentication::IsSignedIn() && internet != nullptr && internet->HasInternetConnection()) {
        return;
    }
    offlineModeStorage.starsToSend += starAmount;
    offlineModeStorage.gemsToSend += gemAmount;
}

void GameController::AddToDestroyedObjects(int objects) {
    objectsDestroyed += objects;
    // The first test also prevents a remainder by zero. A gem is paid only when the total lands on
    // a multiple, so objects should be added one at a time: with a worth of 10, going from 9 to 10
    // pays, from 9 to 11 does not.
    if (honorPointsObjectsDestroyedWorth > 0 && objectsDestroyed % honorPointsObjectsDestroyedWorth == 0) {
        AddToGemsCurrent(1);
        AddToGemsAll(1);
        const int countedBefore = offlineModeStorage.gemsToSend;
        OfflineStorageAddStarsAndGems(0, 1);
        gemsCurrentOffline += offlineModeStorage.gemsToSend - countedBefore;
        FXAudioController::Play(&FXAudioController::FxPool::gemPickUp);
        UpdateGemsText();
        if (TutorialController* tutorial = TutorialController::controller) {
            tutorial->ShowOverlayOnce(&NS_Core::TutorialChecksInfo::isGemTutorialOn, NS_Items::None,
                                      tutorial->gemTutorialText);
        }
    }
}

void GameController::UpdateGemsText() {
    const std::string gems = Platform::Format("{0}", static_cast<int>(gemsSum));
    Show(gemsText, gems);
    Show(menuGemTextStatus, gems);
    Show(scoreText, Platform::Format("{0}", starsCollected));
    if (homeScreenPlayerStats != nullptr) {
        Show(homeScreenPlayerStats->gems, gems);
        Show(homeScreenPlayerStats->stars, Platform::Format("{0}", starsCollectedSum));
        Show(homeScreenPlayerStats->meters, Platform::Format("{0:F1}", metersPassedHighscore));
    }
}

void GameController::ResetTextFields() {
    Show(gemsText, Platform::Format("{0}", static_cast<int>(gemsSum)));
    Show(scoreText, "0");
    Show(metersPassedText, "0.0");
}

void GameController::SetBeaconToPositionSafely() {
    if (metersPassedHighscore == 0) {
        return;
    }
    if (highScoreBeacon != nullptr) {
        highScoreBeacon->SetActive(true);
    }
    // A position at or below zero marks no real place on the course, so an unset 0 becomes -50.
    if (beaconPos <= 0) {
        beaconPos = -50;
    }
    SetBeaconToPosition();
}

void GameController::SetBeaconToPosition() {
    if (highscoreBeaconText != nullptr) {
        highscoreBeaconText->text = Platform::Format("{0:F1} m", metersPassedHighscore);
    }
    if (highScoreBeacon != nullptr) {
        Platform::Transform& beacon = highScoreBeacon->transform();
        beacon.SetPosition({beaconPos, beacon.position().y, 0});
    }
}

// Needs both a distance at least equal to the best and a player beyond the beacon. With a best of
// 120 m at x 350, a run of 130 m ending at x 400 stores 130 and 400. A second call at the same
// spot changes nothing, because the beacon is then level with the player.
void GameController::UpdateBeaconPos() {
    if (metersPassed < metersPassedHighscore || beaconPos >= PlayerX()) {
        return;
    }
    metersPassedHighscore = metersPassed;
    SetBeaconPos();
}

// Changes only the stored position and the label; the beacon object itself moves when the next
// OnStart calls SetBeaconToPositionSafely.
void GameController::SetBeaconPos() {
    beaconPos = -50;
    if (metersPassedHighscore > 0 && metersPassedHighscore <= metersPassed) {
        beaconPos = PlayerX();
        if (highscoreBeaconText != nullptr) {
            highscoreBeaconText->text = Platform::Format("{0:F1} m", metersPassedHighscore);
        }
    }
}

void GameController::InvokeActionAfterFrame(std::function<void()> action) {
    StartRoutine(AfterFrame(std::move(action)));
}

// The action is taken by value so that it lives in the routine's own frame after the caller has
// returned.
Platform::Routine GameController::AfterFrame(std::function<void()> action) {
    co_await Platform::NextFrame{};
    if (action) {
        action();
    }
}

// Drops every character that is not a digit, wherever it stands: "1,234 m" gives 1234, and "-5"
// gives 5.
int GameController::ParseInt(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits.push_back(c);
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // A number above 2147483647 makes from_chars report an error, and the result is 0 rather than
    // a cut-off value.
    return error == std::errc() && end == digits.data() + digits.size() && !digits.empty() ? value : 0;
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
