#include "backend/LoadingScreen.h"

#include "backend/SaveDataController.h"
#include "core/FXAudioController.h"
#include "core/MusicController.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig {

using NS_Singleton::FXAudioController;
using NS_Singleton::MusicController;
using NS_Singleton::SaveDataController;

namespace {

void SetAlpha(Platform::Image* image, float alpha) {
    if (image != nullptr) {
        image->color.a = Platform::Mathf::Clamp01(alpha);
    }
}

} // namespace

void LoadingScreen::Start() {
    StartLoader();
}

void LoadingScreen::StartLoader() {
    StartRoutine(StartSplashScreen());
}

Platform::Routine LoadingScreen::Fade(Platform::Image* image, float from, float to, float seconds) {
    float elapsed = 0;
    while (elapsed < seconds) {
        SetAlpha(image, Platform::Mathf::Lerp(from, to, elapsed / seconds));
        co_await Platform::NextFrame{};
        elapsed += Platform::Time::deltaTime();
    }
    SetAlpha(image, to);
}

Platform::Routine LoadingScreen::StartSplashScreen() {
    FXAudioController::Play(&FXAudioController::FxPool::logo);
    Platform::SetActive(splashBg != nullptr ? &splashBg->gameObject() : nullptr, true);
    SetAlpha(splashBg, 1);
    co_await Fade(splashLogo, 0, 1.002f, logoFadeInTime);
    co_await Platform::Seconds{holdLogoTime};
    co_await Fade(splashLogo, 1, -0.002f, logoFadeOutTime);
    co_await Platform::Seconds{holdBgAfterLogoFadeOutTime};
    if (MusicController* music = MusicController::Controller()) {
        music->PlayMainMenuMusic();
    }
    if (SaveDataController* save = SaveDataController::controller) {
        save->PlayBackStory();
    }
    co_await Fade(splashBg, 1, -0.002f, bgFadeOutTime);
    Platform::SetActive(splashBg != nullptr ? &splashBg->gameObject() : nullptr, false);
    // Offline: nothing to sign in to, so the game is entered as the splash ends.
    EnterTheGame();
}

void LoadingScreen::EnterTheGame() {
    Platform::SetActive(bgImage, false);
    Platform::SetActive(offlineModeButtons, false);
    Platform::SetActive(loading, false);
    Platform::Log::Info("Entering the game.");
    if (SaveDataController* save = SaveDataController::controller) {
        save->LoadAtStart();
    }
    gameObject().SetActive(false);
}

} // namespace QuorvexAstronaut::NS_Core::NS_LoadingCanvasConfig
