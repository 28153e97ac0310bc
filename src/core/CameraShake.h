#pragma once

#include "core/Singleton.h"
#include "platform/routine/Routine.h"

namespace Platform {
class VirtualCamera;
struct CameraNoise;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// Short camera shakes for hits and explosions, through the virtual camera's noise. Runs on game
/// time, so a shake stops while the game is frozen.
class CameraShake : public Singleton<CameraShake> {
public:
    void Awake() override;

    /// Shakes at `intensity` (noise amplitude gain) for `time` seconds of game time, then stops
    /// at once. A new shake overwrites the timer and intensity of a running one.
    void StartShakeCamera(float intensity, float time);

    Platform::VirtualCamera* vc = nullptr;
    Platform::CameraNoise* noiseVirtualCam = nullptr;
    float shakeTimer = 0;
    float shakeTimerTotal = 0;
    float startingIntensity = 0;

private:
    Platform::Routine Shake();
    void SetAmplitude(float value);
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
