#pragma once

#include "core/Singleton.h"
#include "core/UIEvents.h"
#include "platform/math/ObscuredInt.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Advertisements and the continue price. The advertisement service is not initialised yet, so
/// no advertisement is offered; the continue price is already the run's: it starts at
/// `defaultContinueGemPrice` with every run and rises with the distance.
class AdsController : public Singleton<AdsController> {
public:
    void OnEnable() override { NS_Events::UIEvents::OnClickQuitGame.Add<&AdsController::OnQuitGame>(this); }
    void OnDisable() override {
        NS_Events::UIEvents::OnClickQuitGame.Remove<&AdsController::OnQuitGame>(this);
    }
    /// Back to the starting price.
    void OnQuitGame() {
        adContinueButtonCounter = 0;
        continueGemPrice = defaultContinueGemPrice;
    }

    /// Starts the advertisement service. None is installed on this platform yet, so the start
    /// never completes: `initialized` stays false and no advertisement is offered.
    void InitializeAds() { initialized = false; }

    /// Gems a continue costs now.
    Platform::ObscuredInt continueGemPrice = 10;
    int defaultContinueGemPrice = 10;
    int adContinueButtonCounter = 0;
    /// The gift's prize, gems, both bounds included.
    int minGiftButtonGemReward = 5;
    int maxGiftButtonGemReward = 15;
    bool initialized = false;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
