/*
 * Counts a run back in after a resume or a continue, with numbers that shrink and fade. Both UI
 * events start the same routine and differ in one flag: a continue also clears the game-over state
 * and raises the timer-complete event. The loop runs on unscaled frame time, since the game's own
 * time is frozen. Afterwards the pause flag falls, the time scale returns to 1 and the pause
 * button comes back.
 */
#include "core/SafeGameplayStopwatch.h"

#include "core/GameController.h"
#include "core/GameEvents.h"
#include "core/TimeController.h"
#include "core/UIEvents.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <string>

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

using NS_Events::GameEvents;
using NS_Events::UIEvents;
using NS_Singleton::GameController;
using NS_Singleton::TimeController;

namespace {

/// `curve` with its keys' times stretched so that its last key lies at `length`.
Platform::AnimationCurve EndingAt(const Platform::AnimationCurve& curve, float length) {
    const auto& keys = curve.keys();
    // A curve without keys, or one whose last key is not after 0, is returned unchanged, since the
    // stretch would divide by that time. Otherwise a curve ending at 1 with a length of 0.9 has
    // its key times multiplied by 0.9.
    if (keys.empty() || keys.back().time <= 0) {
        return curve;
    }
    const float stretch = length / keys.back().time;
    Platform::AnimationCurve made;
    for (const Platform::Keyframe& key : keys) {
        made.AddKey(key.time * stretch, key.value);
    }
    return made;
}

} // namespace

// The base OnEnable is not called, so the continue offer's countdown does not start here.
void SafeGameplayStopwatch::OnEnable() {
    UIEvents::OnClickContinueButton.Add<&SafeGameplayStopwatch::OnContinue>(this);
    UIEvents::OnClickResume.Add<&SafeGameplayStopwatch::OnResume>(this);
}

void SafeGameplayStopwatch::OnDisable() {
    UIEvents::OnClickContinueButton.Remove<&SafeGameplayStopwatch::OnContinue>(this);
    UIEvents::OnClickResume.Remove<&SafeGameplayStopwatch::OnResume>(this);
}

void SafeGameplayStopwatch::OnContinue() {
    StartRoutine(StopWatchInternal(duration, true));
}

void SafeGameplayStopwatch::OnResume() {
    StartRoutine(StopWatchInternal(duration, false));
}

Platform::Routine SafeGameplayStopwatch::StopWatchInternal(float seconds, bool onContinueCalled) {
    co_await Platform::NextFrame{};
    Platform::GameObject* textObject = counterText != nullptr ? &counterText->gameObject() : nullptr;
    if (textObject != nullptr) {
        textObject->SetActive(true);
        counterText->SetText(std::to_string(maxCountRepetition));
        textObject->transform().SetLocalScale({1, 1, 1});
    }
    float counted = 0;
    float lastTick = 0;
    // The first number is already on screen, so with 3 repetitions the next one is 2. The loop
    // stops changing the text at 1; 0 is not shown.
    int next = maxCountRepetition - 1;
    float fadeTime = 0;
    float scaleTime = 0;
    const Platform::Color colour = counterText != nullptr ? counterText->color : Platform::Color{1, 1, 1, 1};
    // At least one repetition is assumed, which avoids dividing by zero. With 3 seconds and 3
    // numbers a step is 1 s, the fade takes 0.9 s and the pop 0.4 s.
    const float step = seconds / static_cast<float>(std::max(maxCountRepetition, 1));
    const float fadeLength = fadeDuration * step;
    const float scaleLength = scaleDuration * step;
    const Platform::AnimationCurve fading = EndingAt(fadingCurve, fadeLength);
    const Platform::AnimationCurve scaling = EndingAt(scalingCurve, scaleLength);
    while (counted < seconds && gameObject().activeInHierarchy()) {
        // With a factor of 1 the cap is the time left, so a long last frame cannot overshoot the
        // end.
        const float add = std::min(Platform::Time::unscaledDeltaTime(),
                                   (seconds - counted) * TimeController::continueAdTimeScale);
        counted += add;
        fadeTime = std::min(fadeTime + add, fadeLength);
        scaleTime = std::min(scaleTime + add, scaleLength);
        if (counted - lastTick >= step && next > 0) {
            lastTick = counted;
            if (counterText != nullptr) {
                counterText->SetText(std::to_string(next));
            }
            next -= 1;
            // The new number starts its own fade and pop, with this frame's time already counted.
            fadeTime = add;
            scaleTime = add;
            if (textObject != nullptr) {
                textObject->transform().SetLocalScale({1, 1, 1});
            }
        }
        if (counterText != nullptr) {
            Platform::Color faded = colour;
            // With the default values alpha runs from 3 down to 0, so it drops below 1 only once
            // the curve passes two thirds. A zero fade length puts the keys at time 0, and
            // evaluating at 1 then lies beyond them.
            faded.a = Platform::Mathf::Lerp(alphaValueMax + 2, alphaValueMin,
                                            fading.Evaluate(fadeLength > 0 ? fadeTime : 1));
            counterText->color = faded;
            const float size = Platform::Mathf::Lerp(scaleValueMin, scaleValueMax + 0.002f,
                                                     scaling.Evaluate(scaleLength > 0 ? scaleTime : 1));
            textObject->transform().SetLocalScale({size, size, 1});
        }
        co_await Platform::NextFrame{};
    }
    GameController* game = GameController::controller;
    if (onContinueCalled) {
        Platform::Log::Info("rasing invornable evenet");
        if (game != nullptr) {
            // Cleared before the event, so its listeners see a run that is no longer over.
            game->isGameOver = false;
        }
        GameEvents::RaiseOnContinueTimerComplete();
    }
    if (game != nullptr) {
        game->isGamePaused = false;
    }
    Platform::Time::SetTimeScale(1);
    if (pauseButton != nullptr) {
        pauseButton->gameObject().SetActive(true);
        pauseButton->SetInteractable(true);
    }
    if (counterText != nullptr) {
        // The fade overwrote the text's alpha, so the colour taken before the loop is put back.
        counterText->color = colour;
        textObject->SetActive(false);
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
