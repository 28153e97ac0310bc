#pragma once

#include "backend/GetServerTimeResponse.h"
#include "core/Singleton.h"
#include "platform/math/AnimationCurve.h"
#include "platform/routine/Routine.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The owner of the game's time scales: the global one (0 while paused), the trap speed factor
/// `enemyTimeScale` that the slow-motion power-up lowers for a while, and the countdown factor
/// `continueAdTimeScale`. All durations are seconds of game time.
///
/// It also keeps the backend's clock, fetched once as the game starts (and again when the
/// loading screen runs again); the dated features measure time with it, never with the device's
/// clock, which the player can set.
class TimeController : public Singleton<TimeController> {
public:
    /// A moment in UTC, to the second. The zero date (1970-01-01 00:00:00) stands for "unknown".
    using DateTime = std::chrono::sys_seconds;

    static constexpr const char* GetServerTimeUrl = "/api/v1/auth/current-time";

    /// The speed factor of every trap and enemy bullet: 1 at normal speed.
    static inline float enemyTimeScale = 1;
    /// The factor on the remaining time of the continue screen's countdowns.
    static inline float continueAdTimeScale = 1;

    static float EnemyTimeScale() { return enemyTimeScale; }
    static void SetEnemyTimeScale(float value) { enemyTimeScale = value; }

    void OnEnable() override;
    void OnDisable() override;
    /// Fetches the backend's clock before the first frame.
    void Start() override;

    /// Blends a value from `from` to `to` over `duration`, through `animCurve` when it has keys,
    /// handing each new value to `setValue`; nothing at all while paused, or for a duration of 0
    /// or less, or when both ends are 0 or less. A knock-out during the blend ends it with the
    /// game frozen and the traps at full speed; otherwise it ends on the curve's end value, lets
    /// the pause button back on and runs `onComplete`.
    static Platform::Routine SlowTime(float from, float to, float duration,
                                      std::function<void(float)> setValue,
                                      const Platform::AnimationCurve* animCurve,
                                      std::function<void()> onComplete);
    static void CalculateTime(float from, float to, float factor, const std::function<void(float)>& setValue,
                              const Platform::AnimationCurve* animCurve);
    static float SetFinalTime(float to, const Platform::AnimationCurve* animCurve);

    /// Traps at 0.16 of their speed, back to full speed over `duration`.
    void SlowDownTimeForEnemies(float duration, bool useEnemySlowTimeAnimationCurve);
    /// The whole game slowed to 0.2 and back to full speed over 1 s (the rocket's explosion).
    void SlowWholeGameBriefly();

    /// Time scale 1 and the fine physics step (0.002 s) for the knock-out slow motion; the step
    /// stays fine for the rest of the process.
    void PrepareTimeConfigForSlow();
    /// The knock-out slow motion, then the game frozen and `afterSlow`.
    void GameOverSlow();
    void ContinueSlow();
    void ScaleTimeForGameOver(std::function<void()> afterSlow);
    void SetBeaconToLastPosition();
    /// After a knock-out that offers a continue: the beacon to the best distance.
    void AfterSlowContinueAction();
    /// After the last knock-out of a run: the beacon, the run's end and a save, the jetpack silent.
    void AfterSlowGameOverAction();

    /// Asks the backend for its clock (no authorization). A failure runs the token recovery and
    /// asks again, three times at most in a row; then the clock is left as it was (unset at
    /// start). The error counter is reset only when it gives up.
    void GetServerTime();
    /// The backend's time now: the fetched time plus the real seconds since it was fetched. The
    /// zero date plus that while no fetch has succeeded.
    DateTime GetCurrentDateTime() const;
    /// The date at the start of `text` ("YYYY-MM-DD") and the first "hh:mm:ss" anywhere in it,
    /// read as UTC; a zone suffix and a fraction of a second are ignored. Nothing when the text
    /// holds no valid date (a time without a date is not enough); midnight without a time.
    static std::optional<DateTime> ParseDateTime(std::string_view text);
    /// "YYYY-MM-DDThh:mm:ssZ".
    static std::string FormatDateTime(DateTime value);

    /// The physics step of the slow motion and of every later run, seconds.
    static constexpr float kSlowPhysicsStep = 0.002f;

    float EnemySlowTimeDuration() const { return enemySlowTimeDuration; }
    const Platform::AnimationCurve& SlowEnemyCurve() const { return slowEnemyCurve; }

    float gameOverSlowTimeDuration = 1;
    float enemySlowTimeDuration = 5;
    Platform::AnimationCurve slowGameOverCurve;
    Platform::AnimationCurve slowEnemyCurve;

    NS_BackEnd::GetServerTimeResponse serverTimeResponse;
    /// The last fetch was answered with a time that could be read.
    bool hasCurrentDateTime = false;
    /// The backend's time when its answer arrived (with `daysToBeAdded`).
    DateTime currentDateTime{};
    /// Days added to the backend's time as it is read (a tester's way to move the calendar).
    int daysToBeAdded = 0;
    int serverTimeErrorCounter = 0;

private:
    Platform::Routine FetchServerTime();
    /// Real seconds since start-up when `currentDateTime` was taken.
    double fetchedAtRealtime = 0;

    void OnGameOver() { GameOverSlow(); }
    void OnContinue() { ContinueSlow(); }
    void OnPause();
    void OnQuit();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
