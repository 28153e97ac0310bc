/*
 * Sets the alpha and interactable state of widgets, fades them over time and loads pictures into
 * images. Both public fades only supply a setter for their widget; the shared Fade routine does
 * the timing, the callbacks and the stopping. All fades of this controller share the breakWhile
 * flag, so setting it is not aimed at a single one.
 */
#include "core/GraphicController.h"

#include "core/UiGraphicAssets.h"
#include "platform/math/Mathf.h"
#include "platform/net/ImageDownloader.h"
#include "platform/scene/Engine.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutRebuilder.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

namespace {
// A disabled button group stays readable: dimmed, not hidden.
constexpr float kDisabledButtonAlpha = 0.7f;
} // namespace

void GraphicController::EnableButtonCanvasGroup(Platform::CanvasGroup* canvasGroup, bool isEnabled) {
    if (canvasGroup == nullptr) {
        return;
    }
    canvasGroup->interactable = isEnabled;
    canvasGroup->alpha = isEnabled ? 1.0f : kDisabledButtonAlpha;
}

void GraphicController::SetImageOpacity(Platform::Image* i, Platform::Color c, float opacity) {
    if (i != nullptr) {
        i->color = c.WithAlpha(opacity);
    }
}

void GraphicController::SetTextOpacity(Platform::Text* t, Platform::Color c, float opacity) {
    if (t != nullptr) {
        t->color = c.WithAlpha(opacity);
    }
}

Platform::Routine GraphicController::FadeImageUpdate(Platform::Image* image, float fromAlpha, float toAlpha,
                                                     float duration, std::function<void()> duringLerp,
                                                     std::function<void()> onComplete) {
    return Fade(
        [image](float alpha) {
            // Checked inside the setter, so a fade given a null image still runs its full time and
            // calls its callbacks.
            if (image != nullptr) {
                image->color.a = alpha;
            }
        },
        fromAlpha, toAlpha, duration, std::move(duringLerp), std::move(onComplete));
}

Platform::Routine GraphicController::FadeCanvasGroupUpdate(Platform::CanvasGroup* canvasGroup,
                                                           float fromAlpha, float toAlpha, float duration,
                                                           std::function<void()> duringLerp,
                                                           std::function<void()> onComplete) {
    return Fade(
        [canvasGroup](float alpha) {
            if (canvasGroup != nullptr) {
                canvasGroup->alpha = alpha;
            }
        },
        fromAlpha, toAlpha, duration, std::move(duringLerp), std::move(onComplete));
}

// The callbacks are taken by value because the routine outlives the call that created it.
Platform::Routine GraphicController::Fade(std::function<void(float)> setAlpha, float fromAlpha, float toAlpha,
                                          float duration, std::function<void()> duringLerp,
                                          std::function<void()> onComplete) {
    setAlpha(fromAlpha);
    float elapsed = 0;
    // A duration of 0 skips the loop and with it the division below. In a fade from 0 to 1 over
    // 0.5 s, an elapsed time of 0.1 s gives an alpha of 0.2.
    while (elapsed < duration) {
        // A stopped fade leaves the alpha where it was and the flag set, so other running fades
        // find it too.
        if (breakWhile) {
            co_return;
        }
        setAlpha(Platform::Mathf::Lerp(fromAlpha, toAlpha, elapsed / duration));
        elapsed += Platform::Time::deltaTime();
        if (duringLerp) {
            duringLerp();
        }
        // duringLerp may have asked to stop.
        if (breakWhile) {
            co_return;
        }
        co_await Platform::NextFrame{};
    }
    // The last step inside the loop falls short of the end, for example 0.48 / 0.5 = 0.96, so the
    // exact end value is set here.
    setAlpha(toAlpha);
    // Cleared before onComplete, so a fade started from that callback is not stopped by an old
    // request, and a stop requested there is kept.
    breakWhile = false;
    if (onComplete) {
        onComplete();
    }
}

void GraphicController::ForceUpdateTextMesh(Platform::Text* t) {
    if (t == nullptr) {
        return;
    }
    if (Platform::RectTransform* rect = t->rect()) {
        Platform::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
    }
}

void GraphicController::LoadImage(const std::string& url, Platform::Image* img,
                                  std::function<void()> onComplete) {
    // Without an engine or an image nothing is loaded and onComplete is not called, so callers
    // must not depend on it to continue.
    Platform::Engine* engine = Platform::Engine::TryCurrent();
    if (img == nullptr || engine == nullptr) {
        return;
    }
    const NS_Core::UiGraphicAssets* assets = NS_Core::UiGraphicAssets::Controller();
    const Platform::Sprite* placeholder = assets != nullptr ? assets->ImgPlaceholder() : nullptr;
    Platform::ImageDownloader::Of(*engine).Load(url, *img, placeholder,
                                                [onComplete = std::move(onComplete)](bool shown) {
                                                    // A load that ends without showing the picture
                                                    // passes silently; the caller gets no failure
                                                    // signal.
                                                    if (shown && onComplete) {
                                                        onComplete();
                                                    }
                                                });
}

void GraphicController::ConfigCanvasGroups(const std::vector<Platform::CanvasGroup*>& canvasGroups, int alpha,
                                           bool interactable) {
    for (Platform::CanvasGroup* canvasGroup : canvasGroups) {
        ConfigCanvasGroup(canvasGroup, alpha, interactable);
    }
}

// Unlike EnableButtonCanvasGroup, alpha and interactable are independent here, so a group can be
// fully visible yet locked.
void GraphicController::ConfigCanvasGroup(Platform::CanvasGroup* canvasGroup, int alpha, bool interactable) {
    if (canvasGroup == nullptr) {
        return;
    }
    canvasGroup->alpha = static_cast<float>(alpha);
    canvasGroup->interactable = interactable;
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
