#pragma once

#include "traps/DestroyableTrap.h"

namespace QuorvexAstronaut::NS_Traps {

/// One meteor of a shower; the shower's copy is their common parent, and each meteor dies on its own.
class MeteorShower : public DestroyableTrap {
public:
    /// The pool switches a shower on without a reuse call: each meteor resets when it comes on.
    void OnEnable() override { OnObjectReuse(); }

protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
};

} // namespace QuorvexAstronaut::NS_Traps
