#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <string>

namespace Platform {
class Button;
class GameObject;
class Image;
class InputField;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig {

/// The username screen's parts and limits.
struct ChangeUsernameGui {
    /// Characters (code points) a name may have at most and at least.
    int usernameMaxLength = 16;
    int usernameMinCharacterLength = 3;
    /// The name the backend gave the new player.
    std::string initialUsername;
    Platform::GameObject* changeUsernameScreenGob = nullptr;
    /// The entry frame inside the username screen: the field, its message and continue.
    Platform::GameObject* enterUsernameFrameGob = nullptr;
    Platform::InputField* inputField = nullptr;
    Platform::Text* responseText = nullptr;
    Platform::Button* continueButton = nullptr;
};

/// The dialog that asks whether the chosen name is the one.
struct ChangeUsernameWarningGui {
    Platform::GameObject* usernameWarningGob = nullptr;
    /// Shows the chosen name.
    Platform::Text* usernameText = nullptr;
    Platform::Button* YesButton = nullptr;
    Platform::Button* NoButton = nullptr;
};

/// The screen every start of the app passes through. The studio's splash plays while, beside it,
/// the player is signed in to the games service and logged in to the backend: with the saved
/// tokens for a returning player, or registered with the games-service identity otherwise. A new
/// player picks a username; when any of it fails, the player chooses between trying again and
/// playing offline. The flow ends by entering the game: the balances from the backend, the local
/// save applied, and this screen hidden (which also ends any of its routines still running).
///
/// The login routines run on this component and wait on the backend client's; the actions handed
/// to the client refer to this component, which lives as long as the scene.
class LoadingScreen : public Platform::Component {
public:
    /// Starts the login and the splash; the save file has been read by then.
    void Start() override;

    void StartLoader();
    /// The token check: with an access token the returning player's login, otherwise the
    /// registration.
    void CheckForJwt();
    /// The login failed for good: the retry and continue-offline buttons.
    void ShowOfflineMode();
    /// Hides the sign-in screens and enters the game (see the class).
    void EnterTheGame();
    /// The saved progress of a player the backend does not know is kept aside (renamed, never
    /// deleted), the loaded record forgotten and both tokens emptied.
    void ClearSavedData();

    /// The username input changed.
    void OnFieldValueChanged();
    /// Takes a last space off the name, then shows what is wrong with it (and makes continue
    /// unclickable) or hides the message; true when the name may be sent.
    bool IsUserNameValidated();
    void OnClickContinueChangeUsernameButton();
    void OnClickYesAreYouSureButton();
    void OnClickNoAreYouSureButton();
    void OnClickRetryToConnect();
    void OnClickContinueOffline();

    // The texts the screen shows.
    static constexpr const char* kNotValid = "Username is not valid.";
    static constexpr const char* kTaken = "Username already exists.";
    static constexpr const char* kChangeFailed = "There seems to be a problem. Please try again.";

    Platform::GameObject* offlineModeButtons = nullptr;
    Platform::Text* loadingText = nullptr;
    /// The busy indicator.
    Platform::GameObject* loading = nullptr;
    int retryCount = 3;
    Platform::Image* splashLogo = nullptr;
    Platform::Image* splashBg = nullptr;
    float logoFadeInTime = 0.6f;
    float holdLogoTime = 1.2f;
    float logoFadeOutTime = 0.5f;
    float holdBgAfterLogoFadeOutTime = 0.2f;
    float bgFadeOutTime = 0.6f;
    /// The backdrop behind the sign-in.
    Platform::GameObject* bgImage = nullptr;
    Platform::Text* offlineMessage = nullptr;
    ChangeUsernameGui changeUsernameGui;
    ChangeUsernameWarningGui changeUsernameWarningGui;
    /// Pressed first by keys and the controller when the offline choice shows.
    Platform::Button* retryButton = nullptr;

    /// Longest wait, in real seconds, for the profile and the splash before a signed-in player
    /// enters the game.
    static constexpr float kEnterWait = 5;

private:
    Platform::Routine StartSplashScreen();
    Platform::Routine Fade(Platform::Image* image, float from, float to, float seconds);
    Platform::Routine CheckLoginBackend();
    Platform::Routine TryRegisterAndLogin();
    void SocialLoginFailedConfig();
    void CheckFirstTimeLogin();
    Platform::Routine CheckUsernameAvailability(std::string name);
    Platform::Routine ChangeUsername(std::string name);
    Platform::Routine EnterWhenReady();
    /// Shows `message` under the field and makes continue unclickable.
    void ShowUsernameMessage(const std::string& message);
    /// The interface selection, for keys and the controller.
    void Select(Platform::Component* selectable);
};

} // namespace QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig
