/*
 * Runs the game's slow-motion blends and keeps the backend's clock. Game events and pause or quit
 * clicks arrive through the listeners added in OnEnable; a knock-out resets the time settings,
 * runs SlowTime as a routine and leaves the score report, screen change and save to its completion
 * callback. Both time scales are process-wide, so whichever blend or handler writes last decides
 * them. The clock comes from FetchServerTime, which stores the parsed moment together with the
 * real time of its arrival; GetCurrentDateTime adds the real seconds passed since.
 */
#include "core/TimeController.h"

#include "backend/BackController.h"
#include "backend/SaveDataController.h"
#include "backend/SaveDataControllerBackEnd.h"
#include "core/CanvasController.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/net/WebRequest.h"
#include "platform/time/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::GameEvents;
using NS_Events::UIEvents;

namespace {

/// Frames of a blend end this close to its duration; the final value is then set exactly.
constexpr float kEndMargin = 0.05f;

using DateTime = TimeController::DateTime;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

/// The number written by `count` digits at `at`, or -1 when they are not all digits.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    // A text that is too short gives -1 instead of a read past its end, so the parsers can ask for
    // a position without checking the length first.
    if (at + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i])) {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

/// "YYYY-MM-DD" at `at`: the day, or nothing when it is not one or not a real day.
std::optional<std::chrono::sys_days> DateAt(std::string_view text, std::size_t at) {
    const int year = Digits(text, at, 4);
    const int month = Digits(text, at + 5, 2);
    const int day = Digits(text, at + 8, 2);
    // The digit tests must stay in front: the day's digits are found only when the text has at
    // least `at` + 10 characters, which puts the separators read afterwards within range.
    if (year < 0 || month < 0 || day < 0 || text[at + 4] != '-' || text[at + 7] != '-') {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{year},
                                           std::chrono::month{static_cast<unsigned>(month)},
                                           std::chrono::day{static_cast<unsigned>(day)}};
    // Digits alone would let through days the calendar does not have: 2023-02-29 stops here,
    // 2024-02-29 passes.
    if (!date.ok()) {
        return std::nullopt;
    }
    return std::chrono::sys_days{date};
}

/// "hh:mm:ss" at `at`: the seconds into the day, or nothing when it is not a time of day.
std::optional<std::chrono::seconds> TimeAt(std::string_view text, std::size_t at) {
    const int hours = Digits(text, at, 2);
    const int minutes = Digits(text, at + 3, 2);
    const int seconds = Digits(text, at + 6, 2);
    // Same order as in DateAt: valid seconds digits prove that both colons can be read. A leap
    // second such as 23:59:60 is refused.
    if (hours < 0 || minutes < 0 || seconds < 0 || text[at + 2] != ':' || text[at + 5] != ':' || hours > 23 ||
        minutes > 59 || seconds > 59) {
        return std::nullopt;
    }
    return std::chrono::hours{hours} + std::chrono::minutes{minutes} + std::chrono::seconds{seconds};
}

// Drops spaces and tabs only; a line break stays and counts as text. The result points into the
// caller's characters and is valid only as long as they are.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

/// The backend's clock as a moment in UTC: "YYYY-MM-DD", optionally followed by "T" or a space
/// and "hh:mm:ss", a fraction of a second (dropped) and a zone ("Z", "+hh:mm", "-hhmm", "+hh"),
/// which is taken away to give UTC. Without a zone the time is UTC already (the backend keeps
/// its clock in UTC). Anything else, or anything left over, is no time.
std::optional<DateTime> ReadServerDateTime(std::string_view text) {
    text = Trimmed(text);
    const std::optional<std::chrono::sys_days> day = DateAt(text, 0);
    if (!day) {
        return std::nullopt;
    }
    // DateAt succeeded, so there are at least ten characters. Exactly ten is a bare date and means
    // midnight; with more, the separator at index 10 can be read.
    if (text.size() == 10) {
        return DateTime{*day};
    }
    if (text[10] != 'T' && text[10] != 't' && text[10] != ' ') {
        return std::nullopt;
    }
    const std::optional<std::chrono::seconds> time = TimeAt(text, 11);
    if (!time) {
        return std::nullopt;
    }
    // Date, separator and time take 10 + 1 + 8 characters, so a fraction or a zone can only begin
    // at index 19.
    std::size_t at = 19;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        ++at;
        const std::size_t digits = at;
        while (at < text.size() && IsDigit(text[at])) {
            ++at;
        }
        // A point or comma with no digit after it is refused, not skipped.
        if (at == digits) {
            return std::nullopt;
        }
    }
    std::chrono::minutes offset{0};
    if (at < text.size() && (text[at] == 'Z' || text[at] == 'z')) {
        ++at;
    } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        const int sign = text[at] == '-' ? -1 : 1;
        const int hours = Digits(text, at + 1, 2);
        // Steps over the sign and two hour digits even when they were missing; `hours` is then -1
        // and the range test below refuses the text. For "+05:30" at 19, `at` becomes 22, finds
        // the colon, reads 30 and ends at 25.
        at += 3;
        int minutes = 0;
        if (at < text.size() && text[at] == ':') {
            minutes = Digits(text, at + 1, 2);
            at += 3;
        } else if (at < text.size()) {
            minutes = Digits(text, at, 2);
            at += 2;
        }
        if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) {
            return std::nullopt;
        }
        // The sign covers hours and minutes together: "-03:30" is -210 minutes, not -150.
        offset = sign * (std::chrono::hours{hours} + std::chrono::minutes{minutes});
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    // Local time is UTC plus the offset, so the offset is subtracted: 12:00 at +05:30 gives 06:30
    // UTC, and 12:00 at -03:30 gives 15:30.
    return DateTime{*day} + *time - offset;
}

} // namespace

void TimeController::OnEnable() {
    GameEvents::OnGameOver.Add<&TimeController::OnGameOver>(this);
    GameEvents::OnContinue.Add<&TimeController::OnContinue>(this);
    UIEvents::OnClickPause.Add<&TimeController::OnPause>(this);
    UIEvents::OnClickQuitGame.Add<&TimeController::OnQuit>(this);
}

// Mirrors OnEnable pair by pair. A listener added there needs its removal here, or it stays
// registered after the component is disabled.
void TimeController::OnDisable() {
    GameEvents::OnGameOver.Remove<&TimeController::OnGameOver>(this);
    GameEvents::OnContinue.Remove<&TimeController::OnContinue>(this);
    UIEvents::OnClickPause.Remove<&TimeController::OnPause>(this);
    UIEvents::OnClickQuitGame.Remove<&TimeController::OnQuit>(this);
}

void TimeController::Start() {
    GetServerTime();
}

// The routine holds its own copies of the callbacks across frames, but `animCurve` is a bare
// pointer and must outlive the blend; the callers here pass a member of the controller or null. An
// early return skips `onComplete` too.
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
    // With a duration of 1 the loop stops once 0.95 is reached. A duration of 0.05 or less skips
    // it, and the value goes straight from the start to the end.
    while (elapsed < duration - kEndMargin) {
        // The step is capped at what is left, so the factor does not pass 1: at 0.9 of 1 s, a
        // frame of 0.2 s adds only 0.1. Stepping before the first wait also replaces the starting
        // value within the same frame, which matters for the knock-out blend that starts at scale
        // 0.
        elapsed += std::min(Platform::Time::deltaTime(), duration - elapsed);
        CalculateTime(from, to, elapsed / duration, setValue, animCurve);
        co_await Platform::NextFrame{};
    }
    // Read again because the controller and its state may have changed during the frames waited.
    game = GameController::controller;
    if (game != nullptr && game->isGameOver) {
        // Both scales are set directly, whichever of them `setValue` drives, so a trap blend that
        // ends after a knock-out leaves the game frozen as well.
        Platform::Time::SetTimeScale(0);
        enemyTimeScale = 1;
    } else {
        setValue(SetFinalTime(to, animCurve));
        GameEvents::RaiseOnEnablePauseButton();
    }
    // Runs after either ending, so a knock-out's follow-up work also happens when the game is left
    // frozen.
    if (onComplete) {
        onComplete();
    }
}

// The curve reshapes the progress, not the value: its result is the position between `from` and
// `to`. Without a curve, the trap blend from 0.16 to 1 is at 0.16 + 0.84 * 0.5 = 0.58 halfway.
void TimeController::CalculateTime(float from, float to, float factor,
                                   const std::function<void(float)>& setValue,
                                   const Platform::AnimationCurve* animCurve) {
    if (animCurve != nullptr && !animCurve->keys().empty()) {
        factor = animCurve->Evaluate(factor);
    }
    setValue(Platform::Mathf::Lerp(from, to, factor));
}

// Reads the curve at position `to` and uses the result as the value itself, without blending. The
// callers in this class pass 1, the position that a full factor would give.
float TimeController::SetFinalTime(float to, const Platform::AnimationCurve* animCurve) {
    return animCurve != nullptr && !animCurve->keys().empty() ? animCurve->Evaluate(to) : to;
}

void TimeController::SlowDownTimeForEnemies(float duration, bool useEnemySlowTimeAnimationCurve) {
    StartRoutine(SlowTime(0.16f, 1, duration, [](float value) { enemyTimeScale = value; },
                          useEnemySlowTimeAnimationCurve ? &slowEnemyCurve : nullptr, {}));
}

// No curve is passed, so the scale climbs in a straight line: 0.6 at half of the blend.
void TimeController::SlowWholeGameBriefly() {
    StartRoutine(SlowTime(0.2f, 1, 1, [](float value) { Platform::Time::SetTimeScale(value); }, nullptr, {}));
}

void TimeController::PrepareTimeConfigForSlow() {
    Platform::Time::SetTimeScale(1);
    Platform::Time::SetFixedDeltaTime(kSlowPhysicsStep);
}

// Differs from ContinueSlow only in the work done after the blend. The callback holds `this`, so
// the controller must still exist when the blend completes.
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
                // Looked up again because the answer comes later, when the controller may be gone.
                // With 10 gems reported and 13 held by then, 3 remain; the floor of 0 covers a
                // count that dropped in the meantime.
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

// Each controller is tested on its own, so a missing one skips just its step. The save comes last
// to include what the earlier steps changed in the saved data.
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

void TimeController::GetServerTime() {
    StartRoutine(FetchServerTime());
}

Platform::Routine TimeController::FetchServerTime() {
    BackController* back = BackController::controller;
    if (back == nullptr) {
        Platform::Log::Warning("time: no backend client; the server time stays unknown");
        co_return;
    }
    // Shared with the client, so the answer's text can still be read here after the wait.
    auto request = std::make_shared<Platform::WebRequest>(BackController::Url(GetServerTimeUrl));
    bool succeeded = false;
    bool failed = false;
    // The callbacks write to locals by reference. That holds because the locals live in the
    // routine's frame, which is kept while it waits here.
    co_await back->GetRequest(
        request, false, [&succeeded] { succeeded = true; }, [&failed] { failed = true; });
    if (succeeded) {
        std::string error;
        serverTimeResponse =
            Platform::FromJsonText<NS_BackEnd::GetServerTimeResponse>(request->text(), &error)
                .value_or(NS_BackEnd::GetServerTimeResponse{});
        if (!error.empty()) {
            Platform::Log::Warning("time: the server time answer is not readable ({0}): {1}", error,
                                   request->text());
        }
        // An answer without a readable time clears the flag and puts the zero date over any time
        // fetched before. The added days apply only to a time that was read.
        const std::optional<DateTime> parsed = ReadServerDateTime(serverTimeResponse.currentDateTime);
        hasCurrentDateTime = parsed.has_value();
        currentDateTime = parsed ? *parsed + std::chrono::days{daysToBeAdded} : DateTime{};
        fetchedAtRealtime = Platform::Time::realtimeSinceStartup();
        Platform::Log::Info("current time: " + FormatDateTime(currentDateTime));
        co_return;
    }
    // Neither callback ran, so there is no failure to recover from and no new request.
    if (!failed) {
        co_return;
    }
    // Failures that find the counter at 0, 1 or 2 each start a recovery; the fourth finds 3,
    // resets it and gives up.
    if (serverTimeErrorCounter > 2) {
        serverTimeErrorCounter = 0;
        Platform::Log::Warning("time: the server time could not be fetched; it stays unknown");
        co_return;
    }
    // Counted before the recovery starts: it may fail, and ask again, before it returns.
    ++serverTimeErrorCounter;
    // Both outcomes of the token refresh ask for the time again, so the counter alone ends a
    // series of failures.
    back->StartRoutine(back->RefreshJwt(
        false, [this] { GetServerTime(); }, [this] { GetServerTime(); }));
}

// Part seconds are dropped: fetched at 12.5 and asked at 75.2, it adds 62 s. Check
// `hasCurrentDateTime` first, as the result does not show whether a time was ever read.
TimeController::DateTime TimeController::GetCurrentDateTime() const {
    const double elapsed =
        std::max(0.0, static_cast<double>(Platform::Time::realtimeSinceStartup()) - fetchedAtRealtime);
    return currentDateTime + std::chrono::seconds{static_cast<long long>(std::floor(elapsed))};
}

std::optional<TimeController::DateTime> TimeController::ParseDateTime(std::string_view text) {
    const std::optional<std::chrono::sys_days> day = DateAt(text, 0);
    if (!day) {
        return std::nullopt;
    }
    // The bound keeps `at` + 7 inside the text. Scanning from 0 is harmless, since the date's
    // hyphens cannot match the pattern.
    for (std::size_t at = 0; at + 8 <= text.size(); ++at) {
        if (IsDigit(text[at]) && IsDigit(text[at + 1]) && text[at + 2] == ':' && IsDigit(text[at + 3]) &&
            IsDigit(text[at + 4]) && text[at + 5] == ':' && IsDigit(text[at + 6]) && IsDigit(text[at + 7])) {
            // The first time-shaped text is the time, even when it is no time of day.
            const std::optional<std::chrono::seconds> time = TimeAt(text, at);
            if (!time) {
                return std::nullopt;
            }
            return DateTime{*day} + *time;
        }
    }
    return DateTime{*day};
}

std::string TimeController::FormatDateTime(DateTime value) {
    // Rounds down, not toward zero, so moments before 1970 keep a positive time of day: one second
    // before the zero date prints as 1969-12-31T23:59:59Z.
    const std::chrono::sys_days day = std::chrono::floor<std::chrono::days>(value);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss time{value - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    return text;
}

void TimeController::OnPause() {
    Platform::Time::SetTimeScale(0);
}

void TimeController::OnQuit() {
    // Blends are stopped before the scales are reset; one still running would write its own value
    // over them on its next frame. A stopped blend does not reach its `onComplete`.
    StopAllRoutines();
    Platform::Time::SetTimeScale(1);
    enemyTimeScale = 1;
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
