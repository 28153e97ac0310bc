#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace QuorvexAstronaut::NS_Core {

/// How a shown advertisement ended.
enum class ShowCompletionState { SKIPPED, COMPLETED, UNKNOWN };

/// The advertisement service's rewarded unit: shows an advertisement and says how it ended. The
/// answer may come frames later; it always comes on the game loop.
class RewardedAdService {
public:
    using Done = std::function<void(std::string_view adUnitId, ShowCompletionState state)>;
    virtual ~RewardedAdService() = default;
    /// Shows an advertisement of `adUnitId`; `done` is called once, when it has ended.
    virtual void Show(std::string_view adUnitId, Done done) = 0;
};

/// Headless form: an advertisement "plays" until `Finish` says how it ended, so a test watches
/// one to the end or closes it early.
class ScriptedRewardedAdService final : public RewardedAdService {
public:
    void Show(std::string_view adUnitId, Done done) override {
        ++shown;
        shownUnit = adUnitId;
        pending = std::move(done);
    }
    /// An advertisement is on screen.
    bool IsShowing() const { return static_cast<bool>(pending); }
    /// Ends the advertisement on screen; nothing when none is.
    void Finish(ShowCompletionState state) {
        if (Done done = std::exchange(pending, {})) {
            done(shownUnit, state);
        }
    }

    int shown = 0;
    std::string shownUnit;

private:
    Done pending;
};

} // namespace QuorvexAstronaut::NS_Core
