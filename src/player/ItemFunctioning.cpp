/*
 * Runs the player's power-ups from the press that spends a charge to the end of the effect. Each
 * press goes through ActivateItemStacked, which takes a charge from the item's entry, marks it
 * active and calls the matching Start method. Except for the rocket, that starts CountStackButton,
 * the routine that drains the fill bar, starts the flicker and closes the entry, calling back to
 * switch off shield, laser or magnet. Game over lets running timers finish early and clean up;
 * quitting stops them, so OnQuit does that cleanup itself.
 */
#include "player/ItemFunctioning.h"

#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/TimeController.h"
#include "core/UIEvents.h"
#include "core/VibrationController.h"
#include "meta/AchievementController.h"
#include "meta/AchievementNames.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/PlayerShooting.h"
#include "spawning/TutorialController.h"

#include <algorithm>
#include <cmath>

namespace QuorvexAstronaut::NS_Player {

using NS_Core::StackItemButtonElements;
using NS_Core::NS_Singleton::FXAudioController;
using NS_Core::NS_Singleton::GameController;
using NS_Events::GameEvents;
using NS_Events::UIEvents;

namespace {

/// Milliseconds of the buzz of every power-up press that reaches the stack.
constexpr long kPressVibration = 250;
/// Seconds between the halves of a flicker, and how long it may go on.
constexpr float kFlickerStep = 0.05f;
constexpr float kFlickerLimit = 10;
/// The flicker may start this much before its time, so a frame landing just short of it counts.
constexpr float kFlickerSlack = 0.02f;
/// The timer's fill ends a hair below empty, so the last frame draws nothing.
constexpr float kFillEnd = -0.002f;

// A missing GameController counts as a finished run, so the timer and the barrage loop end instead
// of running on without a game.
bool RunOver() {
    const GameController* game = GameController::controller;
    return game == nullptr || game->isGameOver;
}

} // namespace

// Each handler added here has its match in OnDisable; a new one must be added to both, or the
// event keeps a handler for a disabled component.
void ItemFunctioning::OnEnable() {
    UIEvents::OnClickStartButton.Add<&ItemFunctioning::OnStart>(this);
    GameEvents::OnGameOver.Add<&ItemFunctioning::OnGameOver>(this);
    UIEvents::OnClickQuitGame.Add<&ItemFunctioning::OnQuit>(this);
}

void ItemFunctioning::Start() {
    for (StackItemButtonElements* entry :
         {&burstButton, &shieldButton, &laserButton, &matrixButton, &rocketButton}) {
        entry->PopulateSprites();
    }
}

void ItemFunctioning::OnDisable() {
    UIEvents::OnClickStartButton.Remove<&ItemFunctioning::OnStart>(this);
    GameEvents::OnGameOver.Remove<&ItemFunctioning::OnGameOver>(this);
    UIEvents::OnClickQuitGame.Remove<&ItemFunctioning::OnQuit>(this);
}

void ItemFunctioning::ActivateBurstFireStackButton() {
    ActivateItemStacked(burstButton, &ItemFunctioning::StartBarrage);
}
void ItemFunctioning::ActivateShieldStackButton() {
    ActivateItemStacked(shieldButton, &ItemFunctioning::StartShield);
}
void ItemFunctioning::ActivateLaserStackButton() {
    ActivateItemStacked(laserButton, &ItemFunctioning::StartLaser);
}
void ItemFunctioning::ActivateMatrixStackButton() {
    ActivateItemStacked(matrixButton, &ItemFunctioning::StartMatrix);
}
void ItemFunctioning::ActivateRocketStackButton() {
    ActivateItemStacked(rocketButton, &ItemFunctioning::StartRocket);
}
void ItemFunctioning::ActivateMagnet() {
    ActivateItemStacked(magnetButton, &ItemFunctioning::StartMagnet);
}

void ItemFunctioning::ActivateShieldAssetAroundPlayer(bool activate) {
    if (GameController* game = GameController::controller) {
        // This flag is the shield's real effect: enemy bullets check it before they end the run.
        // The two objects below are only switched along with it.
        game->canDie = !activate;
    }
    Platform::SetActive(activeItemAssets.shield, activate);
    Platform::SetActive(activeItemAssets.shieldStart, activate);
}

void ItemFunctioning::ActivateLaserAssetAroundPlayer(bool activate) {
    Platform::SetActive(activeItemAssets.laser, activate);
    Platform::SetActive(activeItemAssets.laserStart, activate);
}

void ItemFunctioning::ActivateMagnetAssetAroundPlayer(bool activate) {
    Platform::SetActive(activeItemAssets.magnet, activate);
    Platform::SetActive(activeItemAssets.magnetStart, activate);
}

// Hides the effect objects and resets the stacked entries, but leaves canDie and the magnet's
// entry alone. A caller that also stops the routines has to restore those itself, as OnQuit does.
void ItemFunctioning::DeactivateAllItems() {
    for (StackItemButtonElements* entry :
         {&burstButton, &shieldButton, &laserButton, &matrixButton, &rocketButton}) {
        entry->ResetConfig();
    }
    Platform::SetActive(activeItemAssets.rocket, false);
    Platform::SetActive(activeItemAssets.laser, false);
    Platform::SetActive(activeItemAssets.laserStart, false);
    Platform::SetActive(activeItemAssets.shield, false);
    Platform::SetActive(activeItemAssets.shieldStart, false);
    Platform::SetActive(activeItemAssets.magnet, false);
    Platform::SetActive(activeItemAssets.magnetStart, false);
    // A second pass after the resets, so the slot images are refreshed from entries that have
    // already been reset.
    for (StackItemButtonElements* entry :
         {&burstButton, &shieldButton, &laserButton, &matrixButton, &rocketButton}) {
        entry->UpdateSlotsFillImages();
    }
}

float ItemFunctioning::GetFireBarrageMaxTime() const {
    return static_cast<float>(itemsDefaultTimeConfig.fireBarrageTime + itemsTimeToAdd.fireBarrageTimeToAdd);
}
float ItemFunctioning::GetShieldMaxTime() const {
    return static_cast<float>(itemsDefaultTimeConfig.shieldTime + itemsTimeToAdd.shieldTimeToAdd);
}
float ItemFunctioning::GetLaserMaxTime() const {
    return static_cast<float>(itemsDefaultTimeConfig.laserTime + itemsTimeToAdd.laserTimeToAdd);
}
float ItemFunctioning::GetMatrixMaxTime() const {
    return static_cast<float>(itemsDefaultTimeConfig.matrixTime + itemsTimeToAdd.matrixTimeToAdd);
}
float ItemFunctioning::GetMagnetMaxTime() const {
    return static_cast<float>(itemsDefaultTimeConfig.magnetTime + itemsTimeToAdd.magnetTimeToAdd);
}

// Returns a pointer to the member itself, so changes reach the live entry. A type with no entry
// gives null, which callers must expect.
StackItemButtonElements* ItemFunctioning::EntryOf(NS_Items::ItemType type) {
    switch (type) {
    case NS_Items::FireBarrage:
        return &burstButton;
    case NS_Items::Laser:
        return &laserButton;
    case NS_Items::Rocket:
        return &rocketButton;
    case NS_Items::Shield:
        return &shieldButton;
    case NS_Items::Matrix:
        return &matrixButton;
    case NS_Items::Magnet:
        return &magnetButton;
    default:
        return nullptr;
    }
}

// The common path of every press. While the game is paused, over or absent it does nothing at all.
// Otherwise it closes the tutorial overlay and buzzes even when there is no charge to spend, and
// only then decides whether the effect starts.
void ItemFunctioning::ActivateItemStacked(StackItemButtonElements& entry, EntryAction activate) {
    const GameController* game = GameController::controller;
    if (game == nullptr || game->isGameOver || game->isGamePaused) {
        return;
    }
    if (auto* tutorial = NS_Core::NS_Singleton::TutorialController::controller) {
        tutorial->CloseItemTutorialOverlay();
    }
    NS_Core::VibrationController::Vibrate(kPressVibration);
    // A running effect refuses another press unless canClickStack is set. With a counter of 2 and
    // nothing running, the first press leaves 1 and starts the effect; a second press during it
    // normally changes nothing.
    if (entry.counter <= 0 || (entry.isActive && !canClickStack)) {
        return;
    }
    entry.counter -= 1;
    entry.UpdateSlotsFillImages();
    // Must be set before the Start method runs: the barrage keeps firing only while its entry is
    // active.
    entry.isActive = true;
    entry.UpdateButton();
    (this->*activate)();
}

// No completion callback is needed: the firing loop watches burstButton.isActive and restores the
// guns when it goes false.
void ItemFunctioning::StartBarrage() {
    StartRoutine(CountStackButton(burstButton, {}, {}));
    StartRoutine(ActivateFireBarrage());
}

void ItemFunctioning::StartShield() {
    FXAudioController::Play(&FXAudioController::FxPool::shieldActivation);
    ActivateShieldAssetAroundPlayer(true);
    StartRoutine(CountStackButton(shieldButton, {}, [this] { ActivateShieldAssetAroundPlayer(false); }));
}

void ItemFunctioning::StartLaser() {
    FXAudioController::Play(&FXAudioController::FxPool::laserActivation);
    ActivateLaserAssetAroundPlayer(true);
    StartRoutine(CountStackButton(laserButton, {}, [this] { ActivateLaserAssetAroundPlayer(false); }));
}

void ItemFunctioning::StartMatrix() {
    FXAudioController::Play(&FXAudioController::FxPool::matrixActivation);
    StartRoutine(CountStackButton(matrixButton, {}, {}));
    if (auto* time = NS_Core::NS_Singleton::TimeController::controller) {
        // Passes the same duration the timer counts down. It has to be read before that timer
        // finishes, which sets stackedTimeForOneUse to 0.
        time->SlowDownTimeForEnemies(matrixButton.stackedTimeForOneUse, true);
    }
}

// Starts no countdown, unlike the other items: it switches the rocket object on, and nothing here
// times its end.
void ItemFunctioning::StartRocket() {
    if (auto* achievements = NS_Core::NS_Singleton::AchievementController::controller) {
        achievements->CheckAchievements(NS_Core::RocketFuel, true);
    }
    FXAudioController::Play(&FXAudioController::FxPool::rocketActivation);
    Platform::SetActive(activeItemAssets.rocket, true);
}

void ItemFunctioning::StartMagnet() {
    ActivateMagnetAssetAroundPlayer(true);
    FXAudioController::Play(&FXAudioController::FxPool::magnetDuration);
    StartRoutine(CountStackButton(magnetButton, {}, [this] { ActivateMagnetAssetAroundPlayer(false); }));
}

// Counts one use of `entry` down, then closes it. `during` runs on every pass and `onComplete`
// once at the end; either may be empty. The callbacks are taken by value so that they live in the
// routine across its waits, while `entry` is a reference and must outlive it, as the members of
// this component do.
Platform::Routine ItemFunctioning::CountStackButton(StackItemButtonElements& entry,
                                                    std::function<void()> during,
                                                    std::function<void()> onComplete) {
    float elapsed = 0;
    if (entry.button != nullptr) {
        entry.button->SetInteractable(false);
    }
    entry.SetEnabledColor();
    // A snapshot: the entry may change while the routine waits, yet this use keeps its length, and
    // the same amount is taken off stackedTime at the end.
    const float total = entry.stackedTimeForOneUse;
    const float fillStart = entry.fillImage != nullptr ? entry.fillImage->fillAmount : 1;
    float sinceSound = 0;
    bool flickerStarted = false;
    while (elapsed < total) {
        if (RunOver()) {
            // Ends the countdown without skipping the rest: the step becomes 0, the fill goes to
            // its end, no flicker starts, and the cleanup below still runs.
            elapsed = total;
        }
        // Clamped so that a long frame does not run past the end: with 0.01 seconds left, a
        // 0.016-second frame counts as 0.01.
        const float step = std::min(Platform::Time::deltaTime(), total - elapsed);
        elapsed += step;
        sinceSound += step;
        // Repeats the sound about once a second, first after a full second. The matrix changes to
        // its ending sound in the last second: of 5 seconds, the tick just past 4 has less than 1
        // left and plays matrixEnd.
        if (entry.durationSound != nullptr && sinceSound >= 1) {
            sinceSound = 0;
            if (FXAudioController* audio = FXAudioController::controller) {
                const bool matrixEnding = &entry == &matrixButton && std::fabs(total - elapsed) <= 1;
                audio->ReuseAudioClip(matrixEnding ? audio->fxPool.matrixEnd : entry.durationSound, false);
            }
        }
        if (entry.fillImage != nullptr) {
            // Moves in a straight line from the fill found at the start to kFillEnd. From 1,
            // halfway through, it is 1 - 1.002 * 0.5 = 0.499.
            entry.fillImage->fillAmount =
                fillStart + (kFillEnd - fillStart) * (total > 0 ? elapsed / total : 1);
        }
        // Once inside the last stretch, however long the frame that got there: a long frame
        // must not jump over the start of the flicker.
        if (!flickerStarted && elapsed < total && total - elapsed < itemFlickerTime + kFlickerSlack) {
            flickerStarted = true;
            StartRoutine(ItemFlicker(entry));
        }
        if (during) {
            during();
        }
        // The last pass does not wait, so the closing steps begin in the same frame the time runs
        // out.
        if (elapsed < total) {
            co_await Platform::NextFrame{};
        }
    }
    entry.stackedTimeForOneUse = 0;
    // Uses the snapshot, since the entry's own value has just been cleared.
    entry.stackedTime -= total;
    entry.UpdateSlotsFillImages();
    // The press already took its charge, so 0 means nothing is left, counting whatever was picked
    // up meanwhile. The entry is then reset at the end of the frame, before the effect is switched
    // off.
    if (entry.counter <= 0) {
        co_await Platform::EndOfFrame{};
        entry.ResetConfig();
        if (onComplete) {
            onComplete();
        }
    } else {
        if (onComplete) {
            onComplete();
        }
        // Charges remain: the entry is freed for another press, the next use gets its time, and
        // the bar shows full again. Nothing starts by itself; the player has to press.
        entry.isActive = false;
        entry.UpdateStackedTimeForOneUse();
        entry.UpdateButton();
        if (entry.fillImage != nullptr) {
            entry.fillImage->fillAmount = 1;
        }
    }
}

// Blinks the effect's start object to warn that time is short, leaving the main object on. The
// main object's state is also the stop signal. Barrage, matrix and rocket have no pair listed
// here, so for them the routine ends at once.
Platform::Routine ItemFunctioning::ItemFlicker(StackItemButtonElements& entry) {
    Platform::GameObject* main = nullptr;
    Platform::GameObject* start = nullptr;
    if (&entry == &laserButton) {
        main = activeItemAssets.laser;
        start = activeItemAssets.laserStart;
    } else if (&entry == &magnetButton) {
        main = activeItemAssets.magnet;
        start = activeItemAssets.magnetStart;
    } else if (&entry == &shieldButton) {
        main = activeItemAssets.shield;
        start = activeItemAssets.shieldStart;
    }
    if (main == nullptr || !main->activeSelf()) {
        co_return;
    }
    float counter = 0;
    while (counter <= kFlickerLimit && main->activeSelf()) {
        co_await Platform::Seconds{kFlickerStep};
        Platform::SetActive(start, false);
        co_await Platform::Seconds{kFlickerStep};
        // Copies the main object's state instead of switching on blindly: if the effect ended
        // during the wait, its start object stays hidden.
        Platform::SetActive(start, main->activeSelf());
        counter += kFlickerStep;
    }
}

// Takes the guns over from normal fire for as long as the burst entry is active, firing one
// barrage every kFireInterval seconds, and gives them back afterwards. The achievement flag spans
// the same period.
Platform::Routine ItemFunctioning::ActivateFireBarrage() {
    auto* achievements = NS_Core::NS_Singleton::AchievementController::controller;
    if (achievements != nullptr) {
        achievements->isBurstFire = true;
    }
    if (playerShooting != nullptr) {
        playerShooting->breakFire = true;
        playerShooting->canFire = false;
    }
    while (burstButton.isActive && !RunOver()) {
        FXAudioController::Play(&FXAudioController::FxPool::fireBarrageDuration);
        if (playerShooting != nullptr) {
            playerShooting->FireBarrage();
        }
        co_await Platform::Seconds{PlayerShooting::kFireInterval};
    }
    if (achievements != nullptr) {
        achievements->isBurstFire = false;
    }
    if (playerShooting != nullptr) {
        playerShooting->breakFire = false;
        playerShooting->canFire = true;
    }
}

void ItemFunctioning::OnStart() {
    for (StackItemButtonElements* entry :
         {&laserButton, &burstButton, &shieldButton, &matrixButton, &rocketButton}) {
        entry->PrepareSlots();
    }
}

// The timers keep running: each sees RunOver on its next pass, finishes and calls its callback,
// and that is how canDie comes back after a shield cut short.
void ItemFunctioning::OnGameOver() {
    DeactivateAllItems();
}

void ItemFunctioning::OnQuit() {
    // Comes first, so that no timer resumes later and works on entries that have been reset below.
    StopAllRoutines();
    // The stopped timers never reach their ends: undo what the shield, the barrage and the magnet
    // set, or the next run starts shielded, counting barrage kills, with a magnet that never runs.
    ActivateShieldAssetAroundPlayer(false);
    if (auto* achievements = NS_Core::NS_Singleton::AchievementController::controller) {
        achievements->isBurstFire = false;
    }
    DeactivateAllItems();
    // A separate call because DeactivateAllItems hides the magnet's objects but does not reset its
    // entry.
    magnetButton.ResetConfig();
}

} // namespace QuorvexAstronaut::NS_Player
