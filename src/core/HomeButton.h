#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
}

namespace QuorvexAstronaut::NS_Core {

/// Opens the main menu from the home screen.
class HomeButton : public Platform::Component {
public:
    /// Shows the notification dot when something waits in the menu.
    void OnEnable() override;
    void ConfigNotification();
    void OnClickHomeButton();

    Platform::GameObject* notificationIcon = nullptr;
};

namespace NS_Buttons {

/// The start button of the home screen: the controls tutorial first for a new player, else the
/// run at once.
class StartButton : public Platform::Component {
public:
    void OnClickStartButton();
};

/// Closes the main menu: back to a paused run, or to the home screen.
class ResumeButton : public Platform::Component {
public:
    void OnClickResumeButton();
};

} // namespace NS_Buttons

} // namespace QuorvexAstronaut::NS_Core
