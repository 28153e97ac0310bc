/*
 * Counts down the continue offer. Enabling fills the bar, wakes the buttons and starts the
 * routine; disabling stops its routines, so the next enabling begins a new count. When the loop
 * ends, the buttons are locked and the canvas controller is told which screens to show.
 */
#include "core/StopWatch.h"

#include "core/CanvasController.h"
#include "core/TimeController.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::CanvasController;
using NS_Singleton::TimeController;

namespace {

// Slightly below zero, so the value crosses empty just before the count ends.
constexpr float kEmptySlider = -0.002f;

} // namespace

void StopWatch::OnEnable() {
    if (slider != nullptr) {
        slider->SetValue(1);
    }
    if (fillImage != nullptr) {
        fillImage->fillAmount = 1;
    }
    SetButtonsInteractable(true);
    StartRoutine(StartCountdown(duration));
}

void StopWatch::OnDisable() {
    StopAllRoutines();
}

void StopWatch::SetButtonsInteractable(bool interactable) {
    for (Platform::Button* button : buttons) {
        if (button != nullptr) {
            Platform::Log::Info("Button name: {0}", button->gameObject().name());
            button->SetInteractable(interactable);
        }
    }
}

Platform::Routine StopWatch::StartCountdown(float seconds) {
    // Read after OnEnable has set the slider; without a slider the bar starts at 1.
    const float start = slider != nullptr ? slider->value() : 1;
    float counted = 0;
    while (counted < seconds && gameObject().activeInHierarchy()) {
        // The cap stops a long frame from overshooting: at a factor of 1, with 0.1 s left, a 0.3 s
        // frame adds 0.1 s.
        counted += std::min(Platform::Time::unscaledDeltaTime(),
                            (seconds - counted) * TimeController::continueAdTimeScale);
        const float left = Platform::Mathf::Lerp(start, kEmptySlider, counted / seconds);
        if (slider != nullptr) {
            slider->SetValue(left);
        }
        if (fillImage != nullptr) {
            fillImage->fillAmount = left;
        }
        if (timeText != nullptr) {
            // Rounded up, so 0.2 s left still reads 1 and 0 appears only when the time is used up.
            timeText->SetText(std::to_string(static_cast<int>(std::ceil(std::max(seconds - counted, 0.0f)))));
        }
        co_await Platform::NextFrame{};
    }
    SetButtonsInteractable(false);
    if (CanvasController* canvases = CanvasController::controller) {
        // The continue screen that suits the run stays up, now without its offer; the player
        // gives up from there.
        canvases->ShowContinueScreen();
        // Comes after ShowContinueScreen, so the game-over canvas ends up hidden even if that call
        // switched it on.
        Platform::SetActive(canvases->canvasObjects.gameOverCanvas, false);
    }
}

} // namespace QuorvexAstronaut::NS_Core
