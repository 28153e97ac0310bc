#pragma once

#include "meta/CurrentBalanceView.h"

namespace Platform {
class GameObject;
}

namespace QuorvexAstronaut::NS_Core {

/// The game-over screen's figures: the run's distance and stars and the gem balance. Each time
/// the screen is shown after a long enough run it may also offer the free gift button.
class GameOverCurrentStatsView : public CurrentBalanceView {
public:
    /// Updates the figures; after a run of at least `giftMinMeters` shows `gift` with probability
    /// `giftChance` (one uniform draw in [0, 1]) with the gift sound, and hides it otherwise.
    /// A shorter run leaves `gift` as it was and draws nothing.
    void OnEnable() override;

    /// The run's distance with one decimal, the run's stars, the gem balance.
    void UpdateBalanceView() override;

    /// The game-over gift button; may be left empty.
    Platform::GameObject* gift = nullptr;
    float giftMinMeters = 30;
    float giftChance = 0.35f;
};

} // namespace QuorvexAstronaut::NS_Core
