#include "core/TimeController.h"

#include "backend/SaveDataController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "core/CanvasController.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "platform/math/Mathf.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <utility>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::GameEvents;
using NS_Events::UIEvents;

namespace {

/// Frames of a blend end this close to its duration; the final value is then set exactly.
constexpr float kEndMargin = 0.05f;

} // namespace

void TimeController::OnEnable() {
    GameEvents::OnGameOver.Add<&TimeController::OnGameOver>(this);
    GameEvents::OnContinue.Add<&TimeController::OnContinue>(this);
    UIEvents::OnClickPause.Add<&TimeController::OnPause>(this);
    UIEvents::OnClickQuitGame.Add<&TimeController::OnQuit>(this);
}

void TimeController::OnDisable() {
    GameEvents::OnGameOver.Remove<&TimeController::OnGameOver>(this);
    GameEvents::OnContinue.Remove<&TimeController::OnContinue>(this);
    UIEvents::OnClickPause.Remove<&TimeController::OnPause>(this);
    UIEvents::OnClickQuitGame.Remove<&TimeController::OnQuit>(this);
}

Platform::Routine TimeController::SlowTime(float from, float to, float duration,
                                           std::function<void(float)> setValue,
                                           const Platform::AnimationCurve* animCurve,
                                           std::function<void()> onComplete) {
    const GameController* game = GameController::controller;
    if (game != nullptr && game->isGamePaused) {
        co_return;
    }
    from = std::max(from, 0.0f);
    to = std::max(to, 0.0f);
    if (duration <= 0 || (from <= 0 && to <= 0)) {
        co_return;
    }
    float elapsed = 0;
    setValue(from);
    while (elapsed < duration - kEndMargin) {
        elapsed += std::min(Platform::Time::deltaTime(), duration - elapsed);
        CalculateTime(from, to, elapsed / duration, setValue, animCurve);
        co_await Platform::NextFrame{};
    }
    game = GameController::controller;
    if (game != nullptr && game->isGameOver) {
        Platform::Time::SetTimeScale(0);
        enemyTimeScale = 1;
    } else {
        setValue(SetFinalTime(to, animCurve));
        GameEvents::RaiseOnEnablePauseButton();
    }
    if (onComplete) {
        onComplete();
    }
}

void TimeController::CalculateTime(float from, float to, float factor,
                                   const std::function<void(float)>& setValue,
                                   const Platform::AnimationCurve* animCurve) {
    if (animCurve != nullptr && !animCurve->keys().empty()) {
        factor = animCurve->Evaluate(factor);
    }
    setValue(Platform::Mathf::Lerp(from, to, factor));
}

float TimeController::SetFinalTime(float to, const Platform::AnimationCurve* animCurve) {
    return animCurve != nullptr && !animCurve->keys().empty() ? animCurve->Evaluate(to) : to;
}

void TimeController::SlowDownTimeForEnemies(float duration, bool useEnemySlowTimeAnimationCurve) {
    StartRoutine(SlowTime(0.16f, 1, duration, [](float value) { enemyTimeScale = value; },
                          useEnemySlowTimeAnimationCurve ? &slowEnemyCurve : nullptr, {}));
}

void TimeController::SlowWholeGameBriefly() {
    StartRoutine(SlowTime(0.2f, 1, 1, [](float value) { Platform::Time::SetTimeScale(value); }, nullptr, {}));
}

void TimeController::PrepareTimeConfigForSlow() {
    Platform::Time::SetTimeScale(1);
    Platform::Time::SetFixedDeltaTime(kSlowPhysicsStep);
}

void TimeController::GameOverSlow() {
    PrepareTimeConfigForSlow();
    ScaleTimeForGameOver([this] { AfterSlowGameOverAction(); });
}

void TimeController::ContinueSlow() {
    PrepareTimeConfigForSlow();
    ScaleTimeForGameOver([this] { AfterSlowContinueAction(); });
}

void TimeController::ScaleTimeForGameOver(std::function<void()> afterSlow) {
    StartRoutine(SlowTime(
        0, 1, gameOverSlowTimeDuration, [](float value) { Platform::Time::SetTimeScale(value); },
        &slowGameOverCurve, std::move(afterSlow)));
}

void TimeController::SetBeaconToLastPosition() {
    if (GameController* game = GameController::controller) {
        game->UpdateBeaconPos();
        game->SetBeaconToPosition();
    }
}

void TimeController::AfterSlowContinueAction() {
    SetBeaconToLastPosition();
    GameController* game = GameController::controller;
    if (SaveDataControllerBackEnd* sync = SaveDataControllerBackEnd::controller;
        sync != nullptr && game != nullptr) {
        const int gems = game->gemsCurrent;
        // Only the reported gems leave the run: the report may land after more were earned.
        sync->SendScoreWithMeters(
            false,
            [gems] {
                if (GameController* run = GameController::controller) {
                    run->gemsCurrent = std::max(0, run->gemsCurrent - gems);
                }
            },
            {}, 0, gems);
    }
    if (CanvasController* canvases = CanvasController::controller) {
        canvases->GoFromGameScreenToContinueScreen();
    }
}

void TimeController::AfterSlowGameOverAction() {
    SetBeaconToLastPosition();
    if (SaveDataControllerBackEnd* sync = SaveDataControllerBackEnd::controller) {
        sync->SendScoreWithMeters(true, {}, {}, 0, 0);
    }
    if (CanvasController* canvases = CanvasController::controller) {
        canvases->GoFromGameScreenToGameOverScreen();
    }
    if (GameController* game = GameController::controller) {
        game->GameOver();
    }
    if (const FXAudioController* effects = FXAudioController::controller;
        effects != nullptr && effects->audioSource) {
        effects->audioSource->Stop();
    }
    SaveDataController::Save();
}

void TimeController::OnPause() {
    Platform::Time::SetTimeScale(0);
}

void TimeController::OnQuit() {
    StopAllRoutines();
    Platform::Time::SetTimeScale(1);
    enemyTimeScale = 1;
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
