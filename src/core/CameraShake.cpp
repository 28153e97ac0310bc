/*
 * Awake finds the camera and its noise settings, StartShakeCamera sets the amplitude and timer,
 * and the Shake routine counts the timer down frame by frame until it clears the amplitude. The
 * timer fields are shared between the starter and the routine.
 */
#include "core/CameraShake.h"

#include "platform/math/Mathf.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

void CameraShake::Awake() {
    if (vc == nullptr) {
        vc = gameObject().GetComponent<Platform::VirtualCamera>();
    }
    // This points into the camera itself, so it is usable only while that camera exists.
    noiseVirtualCam = vc != nullptr ? &vc->noise : nullptr;
    ConfigSingleton(this);
}

void CameraShake::StartShakeCamera(float intensity, float time) {
    SetAmplitude(intensity);
    shakeTimer = shakeTimerTotal = time;
    startingIntensity = intensity;
    StartRoutine(Shake());
}

void CameraShake::SetAmplitude(float value) {
    if (noiseVirtualCam != nullptr) {
        noiseVirtualCam->amplitudeGain = value;
    }
}

Platform::Routine CameraShake::Shake() {
    for (;;) {
        if (shakeTimer <= 0) {
            SetAmplitude(0);
            co_return;
        }
        shakeTimer -= Platform::Time::deltaTime();
        if (shakeTimer <= 0) {
            // The timer is at or below zero here, so the fraction is at least 1: a total of 0.5
            // with -0.01 left gives 1.02. A total of zero skips the division.
            const float fraction = shakeTimerTotal > 0 ? 1 - shakeTimer / shakeTimerTotal : 1;
            SetAmplitude(Platform::Mathf::Lerp(startingIntensity, 0, fraction));
        }
        co_await Platform::NextFrame{};
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
