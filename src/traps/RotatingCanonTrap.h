#pragma once

#include "traps/DestroyableTrap.h"

namespace QuorvexAstronaut::NS_Traps {

/// The rotating cannon. Its aim and its shots come with the hazards' own behaviour; until then it stands still.
class RotatingCanonTrap : public DestroyableTrap {
protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
};

} // namespace QuorvexAstronaut::NS_Traps
