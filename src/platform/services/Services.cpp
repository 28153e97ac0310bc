/*
 * Connects the static service classes to whichever implementations are installed. Each kind has
 * its own slot that owns at most one service, and service() lends out a raw pointer to it.
 * Analytics, vibration, reachability and games calls are forwarded with a fallback for an empty
 * slot. For advertisements and updates the code only hands out the pointer, so callers test it for
 * null themselves. Nothing here locks the slots, so installing and using services must not overlap
 * across threads.
 */
#include "platform/log/Log.h"
#include "platform/services/Advertisements.h"
#include "platform/services/Analytics.h"
#include "platform/services/GamesService.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/Push.h"
#include "platform/services/Review.h"
#include "platform/services/Update.h"
#include "platform/services/Vibration.h"

namespace Platform {

namespace {
// A function-local static is built on first use, so a service can be installed even during the
// start-up of other static objects.
std::unique_ptr<AnalyticsService>& AnalyticsSlot() {
    static std::unique_ptr<AnalyticsService> slot;
    return slot;
}
std::unique_ptr<VibrationService>& VibrationSlot() {
    static std::unique_ptr<VibrationService> slot;
    return slot;
}
std::unique_ptr<ReachabilityService>& ReachabilitySlot() {
    static std::unique_ptr<ReachabilityService> slot;
    return slot;
}
std::unique_ptr<GamesServiceClient>& GamesSlot() {
    static std::unique_ptr<GamesServiceClient> slot;
    return slot;
}
std::unique_ptr<AdvertisementService>& AdsSlot() {
    static std::unique_ptr<AdvertisementService> slot;
    return slot;
}
std::unique_ptr<ReviewService>& ReviewSlot() {
    static std::unique_ptr<ReviewService> slot;
    return slot;
}
std::unique_ptr<PushService>& PushSlot() {
    static std::unique_ptr<PushService> slot;
    return slot;
}
std::unique_ptr<UpdateService>& UpdateSlot() {
    static std::unique_ptr<UpdateService> slot;
    return slot;
}
} // namespace

void Analytics::CustomEvent(std::string_view name) {
    if (AnalyticsService* installed = service()) {
        installed->CustomEvent(name);
        return;
    }
    // The flag lasts for the whole run: removing a service later brings no second warning. Events
    // sent before a service is installed are not queued for it.
    static bool reported = false;
    if (!reported) {
        reported = true;
        Log::Warning("analytics: no service installed; events are dropped");
    }
}
void Analytics::SetService(std::unique_ptr<AnalyticsService> installed) {
    // Passing nullptr uninstalls. The old service is destroyed during the assignment, so don't
    // call this from inside one of its own methods.
    AnalyticsSlot() = std::move(installed);
}
AnalyticsService* Analytics::service() {
    return AnalyticsSlot().get();
}

void Vibration::Vibrate(int milliseconds) {
    // Zero and negative durations stop here, so an implementation called through this class
    // receives at least 1.
    if (milliseconds > 0 && service() != nullptr) {
        service()->Vibrate(milliseconds);
    }
}
void Vibration::SetService(std::unique_ptr<VibrationService> installed) {
    VibrationSlot() = std::move(installed);
}
VibrationService* Vibration::service() {
    return VibrationSlot().get();
}

std::string_view ReachabilityKindName(ReachabilityKind kind) {
    switch (kind) {
    case ReachabilityKind::CarrierData:
        return "mobile data";
    case ReachabilityKind::LocalNetwork:
        return "local network";
    case ReachabilityKind::NotReachable:
        // Unreachable shares the final return with values outside the enum.
        break;
    }
    return "not reachable";
}

bool NetworkReachability::IsReachable() {
    // The null test must come first; the short circuit is what prevents a call through an empty
    // slot.
    return service() != nullptr && service()->IsReachable();
}
ReachabilityKind NetworkReachability::Kind() {
    // The installed service decides the kind itself, so one that overrides only IsReachable()
    // yields LocalNetwork or NotReachable.
    return service() != nullptr ? service()->Kind() : ReachabilityKind::NotReachable;
}
void NetworkReachability::SetService(std::unique_ptr<ReachabilityService> installed) {
    ReachabilitySlot() = std::move(installed);
}
ReachabilityService* NetworkReachability::service() {
    return ReachabilitySlot().get();
}

void GamesService::Authenticate(std::function<void(bool signedIn)> done) {
    if (GamesServiceClient* installed = service()) {
        installed->Authenticate(std::move(done));
    } else if (done) {
        // This answer arrives before Authenticate returns, unlike a service's later one, so
        // whatever `done` uses must be ready before the call.
        done(false);
    }
}
std::string GamesService::LocalUserId() {
    // An empty id therefore means either no service or no successful sign-in yet; service() tells
    // the two apart.
    return service() != nullptr ? service()->localUserId() : "";
}
void GamesService::ReportProgress(const std::string& achievementId, double percent,
                                  std::function<void(bool kept)> done) {
    if (GamesServiceClient* installed = service()) {
        // `percent` is passed on unchanged, with no clamping to 0..100. `done` may be empty, and
        // the service then receives an empty function.
        installed->ReportProgress(achievementId, percent, std::move(done));
    } else if (done) {
        done(false);
    }
}
std::string GamesService::Email() {
    return service() != nullptr ? service()->email() : "";
}
void GamesService::SetService(std::unique_ptr<GamesServiceClient> installed) {
    GamesSlot() = std::move(installed);
}
GamesServiceClient* GamesService::service() {
    return GamesSlot().get();
}

void Advertisements::SetService(std::unique_ptr<AdvertisementService> installed) {
    // Replacing the network also ends the old one's presenter attachment; a presenter has to be
    // attached again to the new service.
    AdsSlot() = std::move(installed);
}
AdvertisementService* Advertisements::service() {
    return AdsSlot().get();
}

void Review::SetService(std::unique_ptr<ReviewService> installed) {
    ReviewSlot() = std::move(installed);
}
ReviewService* Review::service() {
    return ReviewSlot().get();
}

void Push::SetService(std::unique_ptr<PushService> installed) {
    PushSlot() = std::move(installed);
}
PushService* Push::service() {
    return PushSlot().get();
}

void Update::SetService(std::unique_ptr<UpdateService> installed) {
    // The slot takes ownership, and the caller's pointer is null afterwards.
    UpdateSlot() = std::move(installed);
}
UpdateService* Update::service() {
    return UpdateSlot().get();
}

} // namespace Platform
