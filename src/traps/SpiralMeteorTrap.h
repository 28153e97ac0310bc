#pragma once

#include "traps/DestroyableTrap.h"

namespace QuorvexAstronaut::NS_Traps {

/// The spiral meteor; it sits under the copy that carries its path and hides that copy when it dies.
class SpiralMeteorTrap : public DestroyableTrap {
protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
};

} // namespace QuorvexAstronaut::NS_Traps
