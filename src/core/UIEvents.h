#pragma once

#include "core/EventList.h"

namespace QuorvexAstronaut::NS_Events {

/// Clicks that change the run: start, continue, pause, resume, quit. Events carry no payload; listeners read the singletons.
/// Listeners add themselves when their component is enabled and remove the same listener
/// when it is disabled.
class UIEvents {
public:
    static inline EventList OnClickStartButton;
    static inline EventList OnClickContinueButton;
    static inline EventList OnClickPause;
    static inline EventList OnClickResume;
    static inline EventList OnClickQuitGame;

    static void RaiseOnClickStartButton();
    static void RaiseOnClickContinueButton();
    static void RaiseOnClickPause();
    static void RaiseOnClickResume();
    static void RaiseOnClickQuitGame();
    /// The restart button: the quit listeners now, an interstitial advertisement, and the start
    /// listeners one frame later, once every quit handler has run and the scene has settled.
    static void RaiseOnClickRestartButton();
};

} // namespace QuorvexAstronaut::NS_Events
