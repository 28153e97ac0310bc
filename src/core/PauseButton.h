#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Button;
class GameObject;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

/// The run's pause button and its screen: pausing shows the pause screen and hides the button;
/// the quit confirmation's answers end the run or close the question. A run pauses itself when
/// the application comes back to the front (a window regaining focus).
class PauseButton : public Platform::Component {
public:
    void OnEnable() override;
    /// The pause key (Escape, P, a controller's Start) pauses a running run.
    void Update() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

    void OnClickPauseButton();
    /// The quit is confirmed.
    void OnClickYesButton();
    void OnClickNoButton();

    /// The pause screen.
    Platform::GameObject* pausedBG = nullptr;
    /// The quit confirmation.
    Platform::GameObject* warningScreen = nullptr;
    Platform::Button* pauseButton = nullptr;

private:
    void CheckPauseOnReturn(bool hasFocus);
    void OnDisablePauseButton();
    void OnEnablePauseButton();
    void OnQuit();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
