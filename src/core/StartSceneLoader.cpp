/*
 * Loads the game scene alongside the start scene, then fades the start screen and unloads its
 * scene. Start launches one routine that polls the load each frame, feeds the bar and allows
 * activation near the end. Additive loading keeps both scenes present during the fade.
 */
#include "core/StartSceneLoader.h"

#include "platform/math/Mathf.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut {

namespace {

constexpr float kAllowActivationAbove = 0.88f;

} // namespace

void StartSceneLoader::Start() {
    if (loadingSlider != nullptr) {
        loadingSlider->fillAmount = 0;
    }
    StartRoutine(LoadGameScene());
}

Platform::Routine StartSceneLoader::LoadGameScene() {
    Platform::Engine& engine = gameObject().scene().engine();
    loadingOperation = engine.LoadSceneAsync(kGameScene, Platform::LoadSceneMode::Additive);
    loadingOperation->allowSceneActivation = false;
    while (!loadingOperation->isDone) {
        if (loadingSlider != nullptr) {
            loadingSlider->fillAmount = loadingOperation->progress;
        }
        if (loadingOperation->progress > kAllowActivationAbove && !loadingOperation->allowSceneActivation) {
            loadingOperation->allowSceneActivation = true;
        }
        co_await Platform::NextFrame{};
    }
    if (loadingSlider != nullptr) {
        loadingSlider->fillAmount = 1;
    }
    co_await FadeOut();
    // Waits for the fade to finish; unloading sooner would take the screen away while it is still
    // fading.
    engine.UnloadSceneAsync(kStartScene);
}

Platform::Routine StartSceneLoader::FadeOut() {
    if (canvasGroup == nullptr) {
        co_return;
    }
    const float from = canvasGroup->alpha;
    float elapsed = 0;
    // A duration of 0 skips the loop, and with it the division, so the screen goes straight to
    // transparent.
    while (elapsed < fadeDuration) {
        // Aiming below 0 makes the clamp reach 0 early: from alpha 1 that is at about 91% of the
        // fade.
        canvasGroup->alpha =
            Platform::Mathf::Clamp01(Platform::Mathf::Lerp(from, -0.1f, elapsed / fadeDuration));
        co_await Platform::NextFrame{};
        elapsed += Platform::Time::deltaTime();
    }
    canvasGroup->alpha = 0;
}

} // namespace QuorvexAstronaut
