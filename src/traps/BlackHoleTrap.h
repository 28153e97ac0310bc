#pragma once

#include "platform/physics/RaycastHit2D.h"
#include "traps/TrapObject.h"

namespace QuorvexAstronaut {
class PlayerMovementOnlyTouch;
}

namespace QuorvexAstronaut::NS_Traps {

/// The black hole: it never knocks the astronaut out itself, but pulls it towards its centre
/// while it is within reach (the horizontal pull limited by the astronaut's speed cap), which can
/// drag it into other hazards. Escaping once counts for RightRound, and then that hole is done.
class BlackHoleTrap : public TrapObject {
public:
    /// World units around the centre within which the pull holds.
    static constexpr float kPullRadius = 1.8f;

    void Awake() override;
    void FixedUpdate() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;
    void OnTriggerExit2D(Platform::Collider2D& other) override;
    void OnObjectReuse() override;

    /// Strength of the pull.
    int gravitationalForce = 30;
    /// Layers the pull looks for: the astronaut's.
    int l = 0;
    Platform::RaycastHit2D rHit2D;
    PlayerMovementOnlyTouch* p = nullptr;
    bool canRaycast = false;
    bool playerPassed = false;
    bool canCheckPlayerPassed = false;
    bool canUpdate = true;

protected:
    void MoveStep() override;

private:
    void ResetState();
};

} // namespace QuorvexAstronaut::NS_Traps
