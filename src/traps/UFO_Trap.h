#pragma once

#include "traps/DestroyableTrap.h"

namespace QuorvexAstronaut::NS_Traps {

/// The flying saucer. Its flight between waypoints comes with the hazards' own behaviour; until then it holds its place.
class UFO_Trap : public DestroyableTrap {
protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
    void BeforeDeath(bool deathByItem) override;
};

} // namespace QuorvexAstronaut::NS_Traps
