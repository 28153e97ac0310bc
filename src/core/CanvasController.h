#pragma once

#include "core/CanvasObjects.h"
#include "core/Singleton.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Owns the screens and switches them as a run starts, ends and goes on. Each change switches
/// its objects in a fixed order, so a screen that appears is on before the one it replaces goes.
class CanvasController : public Singleton<CanvasController> {
public:
    void OnEnable() override;
    void OnDisable() override;

    CanvasObjects& GetCanvasObjects() { return canvasObjects; }
    /// The registered controller's screens; nullptr without one.
    static CanvasObjects* Objects() { return controller != nullptr ? &controller->canvasObjects : nullptr; }

    void OnClickStartButton();
    void OnClickContinueButton();
    void OnQuit();
    /// The end of the continue slow motion.
    void GoFromGameScreenToContinueScreen();
    /// The continue screen that suits the run: with the advertisement offer once the run went
    /// far enough for advertisements, else without it.
    void ShowContinueScreen();
    /// Giving up, or an advertisement that failed.
    void GoFromContinueScreenToGameOverScreen();
    /// The end of the game-over slow motion.
    void GoFromGameScreenToGameOverScreen();
    /// The reconnect button for a player never signed in since start: the sign-in flags back to
    /// undecided, the server clock asked again, every screen but the run's counters off, the
    /// loading screen on at its first part, and the saved tokens loaded again, which starts the
    /// token check of the loading screen.
    void StartLoadingProcessAgain();

    CanvasObjects canvasObjects;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
