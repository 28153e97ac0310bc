#pragma once

#include "traps/DestroyableTrap.h"

namespace QuorvexAstronaut::NS_Traps {

/// A fragment of a burst explosive meteor: it flies straight along its launch rotation, spinning.
class MeteorFragment : public DestroyableTrap {
public:
    void OnObjectReuse() override;

    int speedMin = 4;
    int speedMax = 7;

protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
    void BeforeDeath(bool deathByItem) override;
    /// Hides once it is a screen width away or beyond the top or bottom edge, tested every frame.
    void MoveStep() override;
};

} // namespace QuorvexAstronaut::NS_Traps
