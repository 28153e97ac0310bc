#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class Button;
class Image;
class Slider;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// The continue offer's timer: a bar that empties over `duration` seconds of real time while the
/// game stands frozen; when it is empty its buttons go inert. Stands still while
/// `TimeController::continueAdTimeScale` is 0.
class StopWatch : public Platform::Component {
public:
    /// Fills the bar, wakes the buttons and starts counting.
    void OnEnable() override;
    void OnDisable() override;

    std::vector<Platform::Button*> buttons;
    /// The bar, emptied like the slider (either may be left out).
    Platform::Image* fillImage = nullptr;
    /// Whole seconds left, when set.
    Platform::Text* timeText = nullptr;
    /// Seconds of real time.
    float duration = 5;
    Platform::Slider* slider = nullptr;

protected:
    void SetButtonsInteractable(bool interactable);

private:
    Platform::Routine StartCountdown(float seconds);
};

} // namespace QuorvexAstronaut::NS_Core
