/*
 * Supplies the small desktop services, analytics to a file and controller rumble, and installs
 * them together with the larger ones built elsewhere. Each installed object is handed over by
 * unique_ptr, so its service slot owns it from then on. The network check also lives here; the
 * reachability service calls it once while being constructed and then repeatedly from its own
 * thread, so it keeps no shared state.
 */
#include "platform/services/desktop/DesktopServices.h"

#include "platform/services/desktop/DesktopAdvertisements.h"
#include "platform/services/desktop/DesktopGallery.h"
#include "platform/services/desktop/DesktopReachability.h"
#include "platform/services/desktop/LocalGamesService.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/Settings.h"

#include "platform/log/Log.h"
#include "platform/services/Advertisements.h"
#include "platform/services/Analytics.h"
#include "platform/services/NetworkReachability.h"
#include "platform/services/Vibration.h"

#include <SDL.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <ifaddrs.h>
#include <net/if.h>

namespace Platform {

namespace {

/// One line per event, "<UTC time> <name>", so a player or tester can check what was sent.
class FileAnalytics final : public AnalyticsService {
public:
    explicit FileAnalytics(std::filesystem::path file) : path(std::move(file)) {}
    void CustomEvent(std::string_view name) override {
        // Opened in append mode for each event and closed on return, so a line reaches the file at
        // once and earlier lines survive. If the file can't be opened, the event is dropped with a
        // warning and the game carries on.
        std::ofstream out(path, std::ios::app);
        if (!out) {
            Log::Warning("analytics: cannot write {0}", path.string());
            return;
        }
        const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
        // With a four-digit year the stamp takes 20 characters plus the terminator, which fits in
        // 32.
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
        out << stamp << ' ' << name << '\n';
    }

private:
    std::filesystem::path path;
};

class ControllerRumble final : public VibrationService {
public:
    void Vibrate(int milliseconds) override {
        int rumbled = 0;
        // The subsystem may not be running; the request is then only logged, with a count of 0
        // controllers.
        if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0) {
            for (int i = 0; i < SDL_NumJoysticks(); ++i) {
                if (SDL_GameController* controller = SDL_GameControllerFromPlayerIndex(i)) {
                    // SDL returns 0 on success, so controllers that can't rumble are left out of
                    // the count.
                    if (SDL_GameControllerRumble(controller, 0x6000, 0xA000, static_cast<Uint32>(milliseconds)) == 0) {
                        ++rumbled;
                    }
                }
            }
        }
        Log::Info("vibration: {0} ms on {1} controller(s)", milliseconds, rumbled);
    }
};

} // namespace

bool SystemHasNetwork() {
    ifaddrs* interfaces = nullptr;
    // A failed query counts as no network; there is no list to free in that case.
    if (getifaddrs(&interfaces) != 0) {
        return false;
    }
    bool found = false;
    for (const ifaddrs* entry = interfaces; entry != nullptr && !found; entry = entry->ifa_next) {
        // IFF_UP says the interface is enabled, IFF_RUNNING that it is operational; a cable port
        // with no link is typically up but not running.
        const bool up = (entry->ifa_flags & IFF_UP) != 0 && (entry->ifa_flags & IFF_RUNNING) != 0;
        const bool loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        // An entry may carry a null ifa_addr, which doesn't count as having an address. The loop
        // ends at the first match.
        found = up && !loopback && entry->ifa_addr != nullptr;
    }
    freeifaddrs(interfaces);
    return found;
}

void InstallDesktopServices(const std::filesystem::path& analyticsFile) {
    Analytics::SetService(std::make_unique<FileAnalytics>(analyticsFile));
    Vibration::SetService(std::make_unique<ControllerRumble>());
    NetworkReachability::SetService(std::make_unique<DesktopReachability>());
    GallerySaver::SetService(MakeDesktopGallery());
    Advertisements::SetService(MakeDesktopAdvertisements());
    // Kept in a local because the pointer found below refers into it. A missing or non-string
    // e-mail becomes an empty one.
    const JsonValue games = Settings::Section("gamesService");
    const JsonValue* email = games.Find("email");
    GamesService::SetService(std::make_unique<LocalGamesService>(
        DataFolder::Path(), email != nullptr && email->IsString() ? email->AsString() : std::string()));
}

} // namespace Platform
