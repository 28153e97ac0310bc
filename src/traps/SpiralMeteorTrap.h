#pragma once

#include "platform/spline/PathObject.h"
#include "traps/DestroyableTrap.h"

namespace Platform {
class TrailRenderer;
}

namespace QuorvexAstronaut::NS_Traps {

/// The spiral meteor: it flies one of two curved paths (consecutive meteors alternate), pulsing
/// in size and leaving a trail. It sits under the copy that carries its paths and hides that copy
/// when it dies or is left behind.
class SpiralMeteorTrap : public DestroyableTrap {
public:
    void Awake() override;
    void OnObjectReuse() override;

    Platform::PathObject* pathCreator = nullptr;
    Platform::PathObject* pathCreator2 = nullptr;
    Platform::EndOfPath end = Platform::EndOfPath::Stop;
    float dstTravelled = 0;
    float downScale = 0.5f;
    float upScale = 1;
    float scalingParts = 0.5f;
    Platform::TrailRenderer* trail = nullptr;
    float targetScale = 0.5f;

protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
    void MoveStep() override;

private:
    Platform::Routine Fly();

    Platform::PathObject* path = nullptr;
    Platform::RoutineHandle flight;
};

} // namespace QuorvexAstronaut::NS_Traps
