#pragma once

#include "platform/math/AnimationCurve.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace Platform {
class Button;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

/// The safe countdown ("3, 2, 1") after a resume or an accepted continue: the game stays frozen
/// while it counts in real time, then play goes on; after a continue the astronaut then blinks
/// invulnerable. Countdowns stand still while `TimeController::continueAdTimeScale` is 0.
class SafeGameplayStopwatch : public Platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    /// Seconds of real time the countdown lasts.
    float duration = 3;
    Platform::Text* counterText = nullptr;
    /// Fractions of one number's step that the fade and the pop take.
    float fadeDuration = 0.9f;
    float scaleDuration = 0.4f;
    Platform::AnimationCurve scalingCurve = Platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
    Platform::AnimationCurve fadingCurve = Platform::AnimationCurve::EaseInOut(0, 0, 1, 1);
    int maxCountRepetition = 3;
    float scaleValueMin = 1.6f;
    float alphaValueMin = 0;
    float scaleValueMax = 1;
    float alphaValueMax = 1;
    Platform::Button* pauseButton = nullptr;

private:
    void OnContinue();
    void OnResume();
    Platform::Routine StopWatchInternal(float seconds, bool onContinueCalled);
};

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
