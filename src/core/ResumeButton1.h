#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Button;
class GameObject;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

/// The pause screen's resume: closes the screen and lets the safe countdown give the game back.
class ResumeButton1 : public Platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    void OnClickResumeButton();

    Platform::GameObject* pausedBg = nullptr;
    Platform::Button* pauseButton = nullptr;

private:
    void OnQuit();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
