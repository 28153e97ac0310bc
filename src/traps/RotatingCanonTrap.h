#pragma once

#include "platform/physics/Collider2D.h"
#include "traps/DestroyableTrap.h"

#include <array>

namespace Platform {
class ParticleSystem;
}

namespace QuorvexAstronaut::NS_Traps {

/// The rotating cannon: it spins in place and, from the moment it comes on screen, fires an
/// enemy bullet along its barrel every `secBetweenFire` seconds, except while the traps are
/// slowed below 0.8. One spawned on a static obstacle steps right until it is clear. Its child 1
/// is the muzzle.
class RotatingCanonTrap : public DestroyableTrap {
public:
    /// The traps' slow-down below which the cannon holds its fire.
    static constexpr float kHoldFireBelow = 0.8f;

    void OnObjectReuse() override;

    float secBetweenFire = 1.6f;
    float timeSlowHelper = 0;
    Platform::ParticleSystem* canonPreShotFxParticleSystem = nullptr;
    std::array<Platform::Collider2D*, 3> stuckRay{};
    int staticObjectsLayerMask = 0;
    bool startFire = false;

protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
    void MoveStep() override;

private:
    Platform::Routine Fire();
    Platform::Routine StuckTest();
};

} // namespace QuorvexAstronaut::NS_Traps
