#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
class Image;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig {

/// The screen every start of the app passes through: the studio's splash plays, then the game is
/// entered (the home screen, with the saved progress applied). The sign-in to the backend runs
/// here beside the splash once the game has a backend; until then the game is entered offline as
/// soon as the splash is over.
class LoadingScreen : public Platform::Component {
public:
    void Start() override;

    void StartLoader();
    /// Hides the loading screen and shows the game's home screen.
    void EnterTheGame();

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

private:
    Platform::Routine StartSplashScreen();
    Platform::Routine Fade(Platform::Image* image, float from, float to, float seconds);
};

} // namespace QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig
