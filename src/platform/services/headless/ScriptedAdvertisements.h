#pragma once

#include "platform/services/Advertisements.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

/// Headless advertisements, steered by a test or the autopilot: the start-up answers as
/// `start` says, loads answer at once (the next `loadFailures` of them fail), and a shown
/// advertisement "plays" until `Finish` or `Fail` ends it, or ends at once as `endAtOnce` says.
class ScriptedAdvertisements final : public AdvertisementService {
public:
    enum class Start { Complete, Fail, NeverAnswer };

    void Initialize(std::string_view gameId, bool testMode, AdInitializationListener listener) override {
        ++initializations;
        startedWith = gameId;
        startedInTestMode = testMode;
        pendingStart = std::move(listener);
        if (start != Start::NeverAnswer) {
            AnswerStart(start == Start::Complete);
        }
    }
    /// Answers a start-up left waiting.
    void AnswerStart(bool complete) {
        AdInitializationListener listener = std::exchange(pendingStart, {});
        if (complete && listener.onComplete) {
            listener.onComplete();
        } else if (!complete && listener.onFailed) {
            listener.onFailed("INTERNAL_ERROR", "the scripted start-up failed");
        }
    }
    void Load(std::string_view adUnitId, AdLoadListener listener) override {
        loads.emplace_back(adUnitId);
        if (loadFailures > 0) {
            --loadFailures;
            if (listener.onFailedToLoad) {
                listener.onFailedToLoad(adUnitId, "NO_FILL", "the scripted load failed");
            }
        } else if (listener.onLoaded) {
            listener.onLoaded(adUnitId);
        }
    }
    void Show(std::string_view adUnitId, AdShowListener listener) override {
        ++shown;
        shownUnit = adUnitId;
        unitsShown.emplace_back(adUnitId);
        pending = std::move(listener);
        if (pending.onStart) {
            pending.onStart(shownUnit);
        }
        if (endAtOnce) {
            Finish(*endAtOnce);
        }
    }

    /// An advertisement is on screen.
    bool IsShowing() const {
        return static_cast<bool>(pending.onComplete) || static_cast<bool>(pending.onFailure);
    }
    /// Ends the advertisement on screen as `state`; nothing when none is.
    void Finish(ShowCompletionState state) {
        AdShowListener listener = std::exchange(pending, {});
        if (listener.onComplete) {
            listener.onComplete(shownUnit, state);
        }
    }
    /// The advertisement on screen fails to play; nothing when none is.
    void Fail(std::string_view error = "VIDEO_PLAYER_ERROR") {
        AdShowListener listener = std::exchange(pending, {});
        if (listener.onFailure) {
            listener.onFailure(shownUnit, error, "the scripted advertisement failed");
        }
    }

    Start start = Start::Complete;
    int loadFailures = 0;
    std::optional<ShowCompletionState> endAtOnce;

    int initializations = 0;
    std::string startedWith;
    bool startedInTestMode = false;
    std::vector<std::string> loads;
    int shown = 0;
    std::string shownUnit;
    std::vector<std::string> unitsShown;

private:
    AdInitializationListener pendingStart;
    AdShowListener pending;
};

} // namespace Platform
