#pragma once

#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Rewarded advertisements. The advertisement service is not initialised yet, so no
/// advertisement starts and `continueAdStarted` stays clear unless someone sets it.
class RewardAdController : public Singleton<RewardAdController> {
public:
    /// A continue advertisement has started; the end of the player's blinking clears it.
    bool continueAdStarted = false;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
