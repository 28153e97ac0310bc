#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Platform {
struct AsyncOperation;
class CanvasGroup;
class Image;
} // namespace Platform

namespace QuorvexAstronaut {

/// The start scene's one job: build the game scene in the background behind a progress bar,
/// then fade the start scene's screen away and unload it.
class StartSceneLoader : public Platform::Component {
public:
    static constexpr int kStartScene = 0;
    static constexpr int kGameScene = 1;

    void Start() override;

    /// The bar's fill (its fill amount is the progress, 0 to 1).
    Platform::Image* loadingSlider = nullptr;
    Platform::CanvasGroup* canvasGroup = nullptr;
    /// Seconds of game time the fade takes.
    float fadeDuration = 0.5f;
    std::shared_ptr<Platform::AsyncOperation> loadingOperation;

private:
    Platform::Routine LoadGameScene();
    Platform::Routine FadeOut();
};

} // namespace QuorvexAstronaut
