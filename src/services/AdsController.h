#pragma once

#include "core/Singleton.h"
#include "core/UIEvents.h"
#include "platform/log/Log.h"
#include "platform/math/ObscuredInt.h"
#include "platform/services/Advertisements.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

namespace QuorvexAstronaut::NS_Core {

/// One advertisement unit the service loads once it has started (the rewarded and the
/// interstitial controllers).
class AdUnitController {
public:
    virtual void LoadAd() = 0;

protected:
    ~AdUnitController() = default;
};

/// `id` in lower case: unit ids are compared and searched without regard to case.
inline std::string LowerAdUnit(std::string_view id) {
    std::string lower(id);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Starts the advertisement service and keeps the economy around advertisements: the continue
/// price (back to `defaultContinueGemPrice` with every quit, raised by the run controller as a
/// run goes on) and the gift's bounds. Nothing offers an advertisement until `initialized`.
class AdsController : public Singleton<AdsController> {
public:
    void OnEnable() override { NS_Events::UIEvents::OnClickQuitGame.Add<&AdsController::OnQuitGame>(this); }
    /// Before the first frame, when every controller of the scene exists: the start-up loads
    /// their units.
    void Start() override { InitializeAds(); }
    void OnDisable() override {
        NS_Events::UIEvents::OnClickQuitGame.Remove<&AdsController::OnQuitGame>(this);
    }

    /// Starts the advertisement service (again, from the connection-retry buttons). Without an
    /// installed service nothing changes: no advertisement is offered.
    void InitializeAds() {
        Platform::AdvertisementService* ads = Service();
        if (ads == nullptr) {
            Platform::Log::Warning("ads: no advertisement service installed");
            return;
        }
        gameId = androidGameId;
        // The answer may come frames later, when this controller may be gone.
        ads->Initialize(gameId, testMode,
                        {[] {
                             if (AdsController* self = controller) {
                                 self->OnInitializationComplete();
                             }
                         },
                         [](std::string_view error, std::string_view message) {
                             if (AdsController* self = controller) {
                                 self->OnInitializationFailed(error, message);
                             }
                         }});
    }
    void OnInitializationComplete() {
        Platform::Log::Info("ads: the advertisement service is initialized");
        if (rewardedUnit != nullptr) {
            rewardedUnit->LoadAd();
        }
        if (interstitialUnit != nullptr) {
            interstitialUnit->LoadAd();
        }
        initialized = true;
    }
    void OnInitializationFailed(std::string_view error, std::string_view message) {
        Platform::Log::Warning("ads: the advertisement service failed to start: " + std::string(error) +
                               " - " + std::string(message));
        initialized = false;
    }
    /// Keeps what the last load of `adUnit` said.
    void CanShowAd(std::string_view adUnit, bool canShow) {
        if (LowerAdUnit(adUnit).find("reward") != std::string::npos) {
            canShowRewarded = canShow;
        } else {
            canShowInterstital = canShow;
        }
    }
    /// Back to the starting price.
    void OnQuitGame() {
        adContinueButtonCounter = 0;
        continueGemPrice = defaultContinueGemPrice;
    }

    /// The service in use: `service` when one was given, else the platform's.
    Platform::AdvertisementService* Service() const {
        return service != nullptr ? service : Platform::Advertisements::service();
    }

    float interstitialAdChance = 0;
    int adContinueButtonCounter = 0;
    int adContinueButtonCounterMax = 3;
    /// Gems a continue costs now.
    Platform::ObscuredInt continueGemPrice = 10;
    int defaultContinueGemPrice = 10;
    std::string androidGameId = "5712841";
    std::string iOsGameId = "5712840";
    bool testMode = true;
    bool enablePerPlacementMode = true;
    /// The gift's prize, gems, both bounds included.
    int minGiftButtonGemReward = 5;
    int maxGiftButtonGemReward = 15;
    /// The service has started; until then no advertisement is offered.
    bool initialized = false;
    std::string gameId;
    bool canShowRewarded = false;
    bool canShowInterstital = false;
    /// Non-owning: a service of the caller's instead of the platform's (tests), or nullptr.
    Platform::AdvertisementService* service = nullptr;

    /// The units loaded once the service has started; each controller registers itself as it
    /// wakes and leaves when destroyed.
    static inline AdUnitController* rewardedUnit = nullptr;
    static inline AdUnitController* interstitialUnit = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
