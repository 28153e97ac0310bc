#pragma once

#include "platform/math/Vector.h"
#include "traps/DestroyableTrap.h"

namespace QuorvexAstronaut::NS_Traps {

/// One meteor of a shower; the shower's copy is their common parent. Each meteor sweeps down and
/// to the left on its own and dies on its own; the last one takes the whole shower away once it
/// is far behind.
class MeteorShower : public DestroyableTrap {
public:
    void Awake() override;
    /// The pool switches a shower on without a reuse call: each meteor resets when it comes on.
    void OnEnable() override;
    void OnObjectReuse() override;

    int minMeteorSpeed = 6;
    int maxMeteorSpeed = 9;
    float minScale = 0.8f;
    float maxScale = 1.2f;
    Platform::Vector2 targetPos;
    /// Local position within the shower, taken on creation.
    Platform::Vector2 bkpPos;

protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
    void MoveStep() override;
};

} // namespace QuorvexAstronaut::NS_Traps
