#pragma once

#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace App {

/// One finished run as the autopilot saw it.
struct RunRecord {
    int number = 0;
    float meters = 0;
    int stars = 0;
    int knockOuts = 0;
    std::int64_t frames = 0;
    double wallSeconds = 0;
};

/// A bot that plays through touches only, as a player would: taps the start button on the home
/// screen, then holds and releases the left half of the screen to keep the astronaut inside the
/// screen. After `giveUpAfter` seconds of a run it lets go, so a run always ends. Reports every
/// finished run and asks the engine to quit after `runs` of them.
class Autopilot : public Platform::Component {
public:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    void OnStart();
    void OnKnockOut();
    void OnQuit();

    int runs = 1;
    float giveUpAfter = 60;
    /// Called with each finished run.
    std::function<void(const RunRecord&)> onRun;
    const std::vector<RunRecord>& records() const { return finished; }

private:
    void TapStart();
    void Steer();
    void SetThrust(bool on);

    std::vector<RunRecord> finished;
    RunRecord current;
    bool inRun = false;
    bool thrusting = false;
    bool fingerDown = false;
    std::int64_t startFrame = 0;
    double startWall = 0;
    float runTime = 0;
    int homeFrames = 0;
};

} // namespace App
