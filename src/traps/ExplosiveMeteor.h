#pragma once

#include "platform/math/Vector.h"
#include "platform/tween/Tween.h"
#include "traps/DestroyableTrap.h"

#include <vector>

namespace QuorvexAstronaut::NS_Traps {

/// The explosive meteor: it falls almost straight down, spinning, and when shot bursts into one
/// fragment per launch point, each flying along that point's current rotation. Destroyed by a
/// power-up it does not split.
class ExplosiveMeteor : public DestroyableTrap {
public:
    void Start() override;
    void OnObjectReuse() override;

    /// Parent of the fragments' launch points.
    Platform::GameObject* canons = nullptr;
    /// The meteor has burst.
    bool breakWhile = false;
    std::vector<Platform::Transform*> allCanons;
    Platform::Vector2 targetPos;
    Platform::TweenHandle rotateTween;

protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
    void MoveStep() override;
    void AfterDeathEffects(bool deathByItem) override;
};

} // namespace QuorvexAstronaut::NS_Traps
