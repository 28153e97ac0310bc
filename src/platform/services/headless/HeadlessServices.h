#pragma once

#include "platform/services/Analytics.h"
#include "platform/services/GamesService.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/Vibration.h"
#include "platform/services/headless/ScriptedAdvertisements.h"

#include <functional>
#include <string>
#include <utility>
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

/// Headless games service: signs in, fails or never answers, as the test says. A sign-in that
/// never answers can be answered later with `Answer`.
class ScriptedGamesService final : public GamesServiceClient {
public:
    enum class Outcome { SignIn, Fail, NeverAnswer };
    explicit ScriptedGamesService(Outcome initially = Outcome::SignIn) : outcome(initially) {}

    void Authenticate(std::function<void(bool signedIn)> done) override {
        ++attempts;
        if (outcome == Outcome::NeverAnswer) {
            pending = std::move(done);
            return;
        }
        signedIn = outcome == Outcome::SignIn;
        if (done) {
            done(signedIn);
        }
    }
    std::string localUserId() const override { return signedIn ? playerId : ""; }
    std::string email() const override { return signedIn ? playerEmail : ""; }

    /// Answers a sign-in left waiting.
    void Answer(bool success) {
        signedIn = success;
        if (auto done = std::exchange(pending, {})) {
            done(success);
        }
    }

    Outcome outcome;
    std::string playerId = "headless-player-7f3a9c2e51d84b06a1c4e8f2d9b7a356";
    std::string playerEmail;
    int attempts = 0;

private:
    bool signedIn = false;
    std::function<void(bool)> pending;
};

/// Installs the headless services; returns them for the caller to script and read. Their
/// advertisements end as watched as soon as they show.
struct HeadlessServices {
    RecordingAnalytics* analytics;
    RecordingVibration* vibration;
    ScriptedReachability* reachability;
    ScriptedGamesService* games;
    ScriptedAdvertisements* ads;
};
HeadlessServices InstallHeadlessServices(bool reachable = false);

} // namespace Platform
