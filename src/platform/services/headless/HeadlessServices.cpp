#include "platform/services/headless/HeadlessServices.h"

#include <utility>

namespace Platform {

HeadlessServices InstallHeadlessServices(bool reachable) {
    auto analytics = std::make_unique<RecordingAnalytics>();
    auto vibration = std::make_unique<RecordingVibration>();
    auto reachability = std::make_unique<ScriptedReachability>(reachable);
    auto games = std::make_unique<ScriptedGamesService>(reachable ? ScriptedGamesService::Outcome::SignIn
                                                                  : ScriptedGamesService::Outcome::Fail);
    auto ads = std::make_unique<ScriptedAdvertisements>();
    // A headless session (the autopilot) watches every advertisement to the end at once; a test
    // that ends one by hand clears this.
    ads->endAtOnce = ShowCompletionState::COMPLETED;
    HeadlessServices installed{analytics.get(), vibration.get(), reachability.get(), games.get(), ads.get()};
    Analytics::SetService(std::move(analytics));
    Vibration::SetService(std::move(vibration));
    NetworkReachability::SetService(std::move(reachability));
    GamesService::SetService(std::move(games));
    Advertisements::SetService(std::move(ads));
    return installed;
}

} // namespace Platform
