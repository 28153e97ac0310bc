#pragma once

#include "core/GameController.h"
#include "core/Singleton.h"
#include "platform/audio/AudioListener.h"
#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/services/Advertisements.h"
#include "services/AdsController.h"
#include "services/RewardAdController.h"

#include <string>
#include <string_view>

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Full-screen advertisements on a restart, shown with probability 1 - `adShowChance` once the
/// last run passed the distance that allows advertisements (or always, with `alwaysShowAd`).
/// Game audio is paused while one shows.
class InterstitialAdController : public Singleton<InterstitialAdController>, public AdUnitController {
public:
    ~InterstitialAdController() override {
        if (AdsController::interstitialUnit == this) {
            AdsController::interstitialUnit = nullptr;
        }
    }
    void Awake() override {
        Singleton::Awake();
        AdsController::interstitialUnit = this;
        _adUnitId = androidAdUnitId;
    }

    /// Loads our unit; a failed load is tried again at once, four tries in a row at most.
    void LoadAd() override {
        Platform::AdvertisementService* ads = Service();
        if (ads == nullptr) {
            return;
        }
        ads->Load(_adUnitId, {[](std::string_view unit) {
                                  if (InterstitialAdController* self = controller) {
                                      self->OnAdLoaded(unit);
                                  }
                              },
                              [](std::string_view unit, std::string_view error, std::string_view message) {
                                  if (InterstitialAdController* self = controller) {
                                      self->OnAdFailedToLoad(unit, error, message);
                                  }
                              }});
    }
    /// On a restart: maybe an advertisement, by the frequency rule; then the unit is loaded again
    /// for the next one.
    void ShowAd() {
        const GameController* game = GameController::controller;
        if (!alwaysShowAd && (game == nullptr || !game->AdsAllowed())) {
            return;
        }
        // Drawn every time, so the draws of later restarts do not depend on `alwaysShowAd`.
        const float draw = Platform::Random::Value();
        if (!alwaysShowAd && draw < adShowChance) {
            return;
        }
        Platform::AdvertisementService* ads = Service();
        if (ads == nullptr) {
            return;
        }
        if (RewardAdController* rewarded = RewardAdController::controller) {
            rewarded->currentReward = RewardType::None;
        }
        Platform::Log::Info("show ad interstitial " + _adUnitId);
        Platform::AdShowListener listener;
        listener.onStart = [](std::string_view) {
            RunAfterFrame([] { Platform::AudioListener::SetPause(true); });
        };
        listener.onClick = [](std::string_view) {};
        listener.onComplete = [](std::string_view unit, Platform::ShowCompletionState) {
            RunAfterFrame([unitId = std::string(unit)] {
                Platform::AudioListener::SetPause(false);
                Platform::Log::Info("ad interstitial completed" + unitId);
            });
        };
        listener.onFailure = [](std::string_view unit, std::string_view error, std::string_view) {
            RunAfterFrame([unitId = std::string(unit), errorName = std::string(error)] {
                Platform::AudioListener::SetPause(false);
                Platform::Log::Info("show ad interstitial failed " + unitId + ", error: " + errorName);
            });
        };
        ads->Show(_adUnitId, std::move(listener));
        LoadAd();
    }

    void OnAdLoaded(std::string_view adUnitId) {
        // Compared without regard to case: the unit ids are mixed case.
        if (LowerAdUnit(adUnitId) != LowerAdUnit(_adUnitId)) {
            return;
        }
        if (AdsController* ads = AdsController::controller) {
            ads->CanShowAd(adUnitId, true);
        }
        adLoadFailCounter = 0;
    }
    void OnAdFailedToLoad(std::string_view adUnitId, std::string_view error, std::string_view message) {
        Platform::Log::Warning("ads: " + std::string(adUnitId) + " did not load: " + std::string(error) +
                               " - " + std::string(message));
        if (adLoadFailCounter > 2) {
            Platform::Log::Info("loading interstitial ad failed, stopping");
            adLoadFailCounter = 0;
            if (AdsController* ads = AdsController::controller) {
                ads->CanShowAd(adUnitId, false);
            }
            return;
        }
        Platform::Log::Info("loading interstitial ad failed, trying again");
        ++adLoadFailCounter;
        LoadAd();
    }

    /// The service in use: `service` when one was given, else the platform's.
    Platform::AdvertisementService* Service() const {
        return service != nullptr ? service : Platform::Advertisements::service();
    }

    std::string androidAdUnitId = "Interstitial_Android";
    std::string iOsAdUnitId = "Interstitial_iOS";
    std::string _adUnitId = "Interstitial_Android";
    bool showAdListenerAdded = false;
    /// Every restart may show one, whatever the distance and the draw.
    bool alwaysShowAd = false;
    int adLoadFailCounter = 0;
    /// A draw in [0, 1] below this shows nothing.
    float adShowChance = 0.7f;
    /// Non-owning: a service of the caller's instead of the platform's (tests), or nullptr.
    Platform::AdvertisementService* service = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
