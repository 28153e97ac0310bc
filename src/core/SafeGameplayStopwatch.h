#pragma once

#include "core/StopWatch.h"
#include "platform/math/AnimationCurve.h"

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

/// The safe countdown ("3, 2, 1") after a resume or an accepted continue: the game stays frozen
/// while it counts in real time, then play goes on; after a continue the astronaut then blinks
/// invulnerable. Countdowns stand still while `TimeController::continueAdTimeScale` is 0.
class SafeGameplayStopwatch : public StopWatch {
public:
    SafeGameplayStopwatch() { duration = 3; }
    /// Listens for the resume and the continue; it counts only when one of them comes.
    void OnEnable() override;
    void OnDisable() override;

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
