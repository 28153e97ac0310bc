#pragma once

#include "core/EventList.h"

namespace QuorvexAstronaut::NS_Events {

/// The run: knock-out outcomes, the continue countdown, the pause button, promotional skins. Events carry no payload; listeners read the singletons.
/// Listeners add themselves when their component is enabled and remove the same listener
/// when it is disabled.
class GameEvents {
public:
    static inline EventList OnContinue;
    static inline EventList OnGameOver;
    static inline EventList OnContinueTimerComplete;
    static inline EventList OnDisablePauseButton;
    static inline EventList OnEnablePauseButton;
    static inline EventList OnPromoSkinReward;
    static inline EventList OnPromoSkinNotReward;

    /// Only the first knock-out of a moment counts: with listeners and `isGameOver` still
    /// clear, sets `isGameOver` and calls them; otherwise does nothing.
    static void RaiseOnContinue();
    /// Only the first knock-out of a moment counts: with listeners and `isGameOver` still
    /// clear, sets `isGameOver` and calls them; otherwise does nothing.
    static void RaiseOnGameOver();
    static void RaiseOnContinueTimerComplete();
    static void RaiseOnDisablePauseButton();
    static void RaiseOnEnablePauseButton();
    static void RaiseOnPromoSkinReward();
    static void RaiseOnPromoSkinNotReward();
};

} // namespace QuorvexAstronaut::NS_Events
