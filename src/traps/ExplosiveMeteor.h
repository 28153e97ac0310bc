#pragma once

#include "traps/DestroyableTrap.h"

namespace QuorvexAstronaut::NS_Traps {

/// The explosive meteor, which bursts into fragments when shot.
class ExplosiveMeteor : public DestroyableTrap {
protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
};

} // namespace QuorvexAstronaut::NS_Traps
