#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Sends run results and balance changes to the backend and takes the balances back from the
/// signed-in player's profile.
class SaveDataControllerBackEnd : public Singleton<SaveDataControllerBackEnd> {
public:
    // Endpoint paths, after the backend base URL.
    static constexpr const char* StoreResultUrl = "/api/v1/play/store-result";
    static constexpr const char* StorePointsUrl = "/api/v1/points/store";

    /// Signed in and reachable: the run controller's gem and star balances become the profile's
    /// `honorPoints` and `currentStarHuntScore`. Otherwise, or without the controllers, nothing.
    static void UpdateCurrencyFromBack();
    /// `UpdateCurrencyFromBack()`, then logs the balances and refreshes the gem text.
    static void UpdateCurrencyInfoTakenFromBack();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
