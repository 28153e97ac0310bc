/*
 * Answers start-up and load requests inside the call itself, while the end of a show is reported
 * through the callback handed to the presenter. Loading and showing both depend on the presenter
 * pointer, which is borrowed and not owned, so whoever attaches it must detach it with nullptr
 * before destroying it. Without one, both report NOT_READY.
 */
#include "platform/services/desktop/DesktopAdvertisements.h"

#include "platform/log/Log.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

namespace Platform {

namespace {

class DesktopAdvertisements final : public AdvertisementService {
public:
    void Initialize(std::string_view gameId, bool testMode, AdInitializationListener listener) override {
        Log::Info("ads: desktop cards for game {0}{1}", std::string(gameId), testMode ? " (test mode)" : "");
        if (listener.onComplete) {
            listener.onComplete();
        }
    }
    void Load(std::string_view adUnitId, AdLoadListener listener) override {
        if (presenter == nullptr) {
            if (listener.onFailedToLoad) {
                listener.onFailedToLoad(adUnitId, "NOT_READY", "no screen to show advertisement cards on");
            }
            return;
        }
        if (listener.onLoaded) {
            listener.onLoaded(adUnitId);
        }
    }
    void Show(std::string_view adUnitId, AdShowListener listener) override {
        // Owned copy, because the closing callback below may run after the caller's string_view
        // has expired.
        const std::string unit(adUnitId);
        if (presenter == nullptr) {
            if (listener.onFailure) {
                listener.onFailure(unit, "NOT_READY", "no screen to show advertisement cards on");
            }
            return;
        }
        std::string lower = unit;
        // The lambda takes unsigned char since std::tolower is undefined for negative char values.
        std::transform(lower.begin(), lower.end(), lower.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (listener.onStart) {
            listener.onStart(unit);
        }
        Log::Info("ads: card for {0} on screen", unit);
        // The unit's name alone decides whether the card is a rewarded one: "Rewarded_Main"
        // becomes "rewarded_main", which contains "reward", so the flag is true; "Banner" gives
        // false.
        presenter->Present(unit, lower.find("reward") != std::string::npos,
                           [unit, onComplete = std::move(listener.onComplete)](ShowCompletionState state) {
                               Log::Info("ads: card for {0} closed", unit);
                               if (onComplete) {
                                   onComplete(unit, state);
                               }
                           });
    }
    void AttachPresenter(AdPresenter* attached) override { presenter = attached; }

private:
    AdPresenter* presenter = nullptr;
};

} // namespace

std::unique_ptr<AdvertisementService> MakeDesktopAdvertisements() {
    return std::make_unique<DesktopAdvertisements>();
}

} // namespace Platform
