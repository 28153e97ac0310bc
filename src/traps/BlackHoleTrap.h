#pragma once

#include "traps/TrapObject.h"

namespace QuorvexAstronaut::NS_Traps {

/// The black hole; it cannot be destroyed. Its pull comes with the hazards' own behaviour; until
/// then touching it is a knock-out like any trap's.
class BlackHoleTrap : public TrapObject {
public:
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;
    void OnObjectReuse() override;

protected:
    void MoveStep() override;
};

} // namespace QuorvexAstronaut::NS_Traps
