#include "core/BackStory.h"

#include "core/GraphicController.h"
#include "core/VibrationController.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/ui/Image.h"

#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::GraphicController;

namespace {
constexpr long kClickVibrationMilliseconds = 100;
// The buttons go once the last image is this faint: nothing is left to skip or to move on to.
constexpr float kHideButtonsAlpha = 0.7f;
// Just below 0, so the fade's last frames reach full transparency.
constexpr float kFadeEndAlpha = -0.002f;
} // namespace

void BackStory::OnEnable() {
    transparent = Platform::Color{0, 0, 0, 0};
    holdImageBkp = holdImageTime;
    StartRoutine(Slideshow());
}

void BackStory::OnDisable() {
    StopAllRoutines();
}

void BackStory::OnClickNextButton() {
    VibrationController::Vibrate(kClickVibrationMilliseconds);
    nextClicked = true;
}

void BackStory::OnClickSkipButton() {
    VibrationController::Vibrate(kClickVibrationMilliseconds);
    isSkipped = true;
    if (GraphicController* graphics = GraphicController::controller) {
        graphics->breakWhile = true;
    }
    DisableCanvas();
}

void BackStory::DisableCanvas() {
    Platform::Transform* canvas = transform().parent();
    // Placed wrongly (no canvas above it), it still goes away itself.
    Platform::GameObject& hidden = canvas != nullptr ? canvas->gameObject() : gameObject();
    hidden.SetActive(false);
}

Platform::Routine BackStory::Slideshow() {
    while (true) {
        const int count = static_cast<int>(images.size());
        if (pointer < 0 || pointer >= count || !gameObject().activeInHierarchy()) {
            // Hiding stops this routine once it has returned.
            DisableCanvas();
            co_return;
        }
        nextClicked = false;
        if (isSkipped) {
            co_return;
        }
        Platform::Log::Info("New image, pointer: " + std::to_string(pointer));
        Platform::Image* image = images[static_cast<std::size_t>(pointer)];
        const bool isLast = pointer == count - 1;

        float held = 0;
        while (held < holdImageTime) {
            if (isSkipped) {
                co_return;
            }
            if (nextClicked) {
                // This click only ends the hold; a second one is needed to cut the fade.
                nextClicked = false;
                break;
            }
            held += Platform::Time::deltaTime();
            co_await Platform::NextFrame{};
        }

        bool cutShort = false;
        float faded = 0;
        while (faded < transitionTime) {
            if (isSkipped) {
                co_return;
            }
            if (nextClicked) {
                if (image != nullptr) {
                    image->color = transparent;
                }
                cutShort = true;
                break;
            }
            const float alpha = Platform::Mathf::Lerp(1, kFadeEndAlpha, faded / transitionTime);
            if (image != nullptr) {
                image->color.a = alpha;
            }
            if (isLast && alpha <= kHideButtonsAlpha) {
                if (skipButton != nullptr) {
                    skipButton->SetActive(false);
                }
                if (nextButton != nullptr) {
                    nextButton->SetActive(false);
                }
            }
            faded += Platform::Time::deltaTime();
            co_await Platform::NextFrame{};
        }

        // The last image is left as it faded: the whole back story goes right after it.
        if (!cutShort && !isLast && image != nullptr) {
            image->color = transparent;
        }
        ++pointer;
        if (isSkipped) {
            co_return;
        }
    }
}

} // namespace QuorvexAstronaut::NS_Core
