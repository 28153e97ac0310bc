#pragma once

#include "platform/services/Analytics.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/Vibration.h"

#include <string>
#include <vector>

namespace Platform {

/// Headless analytics: keeps the events in order (tests and the autopilot's summary read them).
class RecordingAnalytics final : public AnalyticsService {
public:
    void CustomEvent(std::string_view name) override { events.emplace_back(name); }
    std::vector<std::string> events;
};

/// Headless vibration: keeps the requested lengths.
class RecordingVibration final : public VibrationService {
public:
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    std::vector<int> vibrations;
};

/// Headless reachability: whatever the test or the command line says (offline by default).
class ScriptedReachability final : public ReachabilityService {
public:
    explicit ScriptedReachability(bool initially = false) : reachable(initially) {}
    bool IsReachable() override { return reachable; }
    bool reachable;
};

/// Installs the three headless services; returns them for the caller to script and read.
struct HeadlessServices {
    RecordingAnalytics* analytics;
    RecordingVibration* vibration;
    ScriptedReachability* reachability;
};
HeadlessServices InstallHeadlessServices(bool reachable = false);

} // namespace Platform
