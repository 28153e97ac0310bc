#pragma once

namespace QuorvexAstronaut::NS_Traps {

/// What bullets and power-ups can destroy.
class IDestroyable {
public:
    virtual ~IDestroyable() = default;
    virtual void TakeDamage(int damage) = 0;
    /// `deathByItem`: destroyed by a power-up (shield, laser, rocket) rather than by damage.
    virtual void Die(bool deathByItem) = 0;
};

} // namespace QuorvexAstronaut::NS_Traps
