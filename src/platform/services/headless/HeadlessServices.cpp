#include "platform/services/headless/HeadlessServices.h"

namespace Platform {

HeadlessServices InstallHeadlessServices(bool reachable) {
    auto analytics = std::make_unique<RecordingAnalytics>();
    auto vibration = std::make_unique<RecordingVibration>();
    auto reachability = std::make_unique<ScriptedReachability>(reachable);
    HeadlessServices installed{analytics.get(), vibration.get(), reachability.get()};
    Analytics::SetService(std::move(analytics));
    Vibration::SetService(std::move(vibration));
    NetworkReachability::SetService(std::move(reachability));
    return installed;
}

} // namespace Platform
