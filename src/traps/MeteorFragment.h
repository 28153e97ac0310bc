#pragma once

#include "traps/DestroyableTrap.h"

namespace QuorvexAstronaut::NS_Traps {

/// A fragment of a burst explosive meteor.
class MeteorFragment : public DestroyableTrap {
protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
    /// Hides once it is a screen width away or beyond the top or bottom edge, tested every frame.
    void MoveStep() override;
    void BeforeDeath(bool deathByItem) override;
};

} // namespace QuorvexAstronaut::NS_Traps
