#pragma once

#include "platform/math/Color.h"
#include "platform/scene/Component.h"

namespace Platform {
class Button;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

/// The settings' sign-in row: shows "SIGNED IN" (white) or "SIGNED OUT" (red) and lets a
/// signed-out player with a network sign in again. A player who was signed in during this run of
/// the app signs in to the games service and fetches the profile again; one who never was goes
/// back through the whole loading screen.
class ConnectAgainButton : public Platform::Component {
public:
    static constexpr const char* kSignedIn = "SIGNED IN";
    static constexpr const char* kSignedOut = "SIGNED OUT";
    static constexpr Platform::Color kSignedInColor{1, 1, 1, 1};
    static constexpr Platform::Color kSignedOutColor{1, 0, 0, 1};

    /// Listens to the loss of network and to the backend login, and shows the state.
    void OnEnable() override;
    void OnDisable() override;

    /// Makes the button clickable and shows the sign-in state; counts each "SIGNED IN" shown.
    void UpdateStatus();
    /// Bound to the button: vibrates, and signs in again only when signed out with a network.
    void OnClickConnectAgainButton();
    /// Locks the button until the attempt has an answer, then signs in as the counter says.
    void ConnectAgain();
    /// After the games service signed in again: the profile, or the token recovery behind it.
    void OnConnectAgainSuccess();

    /// Non-owning; either may be null.
    Platform::Text* statusText = nullptr;
    Platform::Button* button = nullptr;
    /// How many times "SIGNED IN" has been shown since this button was created.
    int loggedInCounter = 0;
    /// Token recoveries tried after a failed profile fetch; at 3 the next failure gives up.
    int serverErrorCounter = 0;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
