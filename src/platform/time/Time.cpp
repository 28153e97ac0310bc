/*
 * Keeps the game's clocks in one static state and advances them frame by frame. BeginFrame adds
 * the scaled, capped frame time to an accumulator, and BeginFixedStep then takes one step at a
 * time from it until it returns false. Each step it grants must be closed with EndFixedStep,
 * because the game-time getters answer with fixed-step values in between.
 */
#include "platform/time/Time.h"

#include <algorithm>

namespace Platform {

// The clocks are summed as doubles, since a float would lose small frame times once the total is
// large.
struct Time::State {
    double unscaledDelta = 0;
    double delta = 0;
    double time = 0;
    double unscaledTime = 0;
    double fixedTime = 0;
    double realtime = 0;
    double accumulator = 0;
    float timeScale = 1;
    float fixedDelta = kDefaultFixedDeltaTime;
    /// Length of the fixed step being run, fixed when it began.
    float stepDelta = kDefaultFixedDeltaTime;
    std::int64_t frameCount = 0;
    bool inFixed = false;
};

Time::State& Time::state() {
    static State s;
    return s;
}

float Time::deltaTime() {
    const State& s = state();
    return static_cast<float>(s.inFixed ? s.stepDelta : s.delta);
}
float Time::unscaledDeltaTime() { return static_cast<float>(state().unscaledDelta); }
float Time::time() {
    const State& s = state();
    return static_cast<float>(s.inFixed ? s.fixedTime : s.time);
}
float Time::unscaledTime() { return static_cast<float>(state().unscaledTime); }
float Time::fixedTime() { return static_cast<float>(state().fixedTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(state().realtime); }
float Time::timeScale() { return state().timeScale; }
// A negative scale becomes 0, which stops game time while unscaled time runs on.
void Time::SetTimeScale(float scale) { state().timeScale = std::max(0.0f, scale); }
float Time::fixedDeltaTime() { return state().fixedDelta; }

void Time::SetFixedDeltaTime(float seconds) {
    // A zero or negative step would make the fixed-step loop spin forever.
    state().fixedDelta = std::max(seconds, 0.0001f);
}

std::int64_t Time::frameCount() { return state().frameCount; }
bool Time::inFixedTimeStep() { return state().inFixed; }

double Time::preciseTime() {
    const State& s = state();
    return s.inFixed ? s.fixedTime : s.time;
}
double Time::preciseUnscaledTime() { return state().unscaledTime; }

void Time::Reset() { state() = State{}; }

void Time::BeginFrame(double unscaledDelta, double realtimeSinceStartup) {
    State& s = state();
    s.unscaledDelta = std::max(0.0, unscaledDelta);
    // The cap comes after scaling: a 0.5 s frame gives 1/3 s at scale 1, but 0.25 s at scale 0.5.
    // It also bounds how many fixed steps one slow frame can cause.
    s.delta = std::min(s.unscaledDelta * s.timeScale, static_cast<double>(kMaximumDeltaTime));
    s.unscaledTime += s.unscaledDelta;
    s.time += s.delta;
    s.realtime = realtimeSinceStartup;
    s.accumulator += s.delta;
    ++s.frameCount;
}

bool Time::BeginFixedStep() {
    State& s = state();
    // The tolerance absorbs rounding, so that 1/60 s frames at a 1/60 s step take exactly one step.
    constexpr double kTolerance = 1e-9;
    // With 0.05 s held and a 0.02 s step, two steps run and 0.01 s stays for the next frame.
    if (s.accumulator + kTolerance < s.fixedDelta) {
        return false;
    }
    s.stepDelta = s.fixedDelta;
    // The tolerance can grant a step slightly early; the leftover is then 0, not negative.
    s.accumulator = std::max(0.0, s.accumulator - s.stepDelta);
    s.fixedTime += s.stepDelta;
    s.inFixed = true;
    return true;
}

void Time::EndFixedStep() { state().inFixed = false; }

} // namespace Platform
