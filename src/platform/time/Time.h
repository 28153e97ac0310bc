#pragma once

#include <cstdint>

namespace Platform {

/// The game's clocks, read anywhere on the main thread. The engine advances them once per frame
/// (`Engine::RunFrame`); game code reads them and may change `timeScale` and `fixedDeltaTime`.
/// All values are seconds. Game time follows `timeScale`; the unscaled values do not.
class Time {
public:
    /// Scaled frame time, capped at `kMaximumDeltaTime` of scaled time. Inside `FixedUpdate` and
    /// fixed-step routines it is the length of the step being run, fixed as the step began.
    static float deltaTime();
    static float unscaledDeltaTime();
    /// Game time at the start of this frame (fixed time inside `FixedUpdate`).
    static float time();
    static float unscaledTime();
    static float fixedTime();
    /// Real seconds since the engine started; equals `unscaledTime` headless.
    static float realtimeSinceStartup();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    /// Changes the physics step length; takes effect from the next fixed step.
    static void SetFixedDeltaTime(float seconds);
    static std::int64_t frameCount();
    static bool inFixedTimeStep();

    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
    static constexpr float kDefaultFixedDeltaTime = 0.02f;

    /// Engine side: the clocks in double precision, for deadlines that must not drift.
    static double preciseTime();
    static double preciseUnscaledTime();

    /// Engine side: resets every clock (a new engine starts at zero).
    static void Reset();
    /// Engine side: begins a frame of `unscaledDelta` real seconds.
    static void BeginFrame(double unscaledDelta, double realtimeSinceStartup);
    /// Engine side: takes one fixed step from the accumulator if it holds one, entering fixed time.
    static bool BeginFixedStep();
    static void EndFixedStep();

private:
    struct State;
    static State& state();
};

} // namespace Platform
