#pragma once

#include "traps/TrapObject.h"

namespace Platform {
class ParticleSystem;
}

namespace QuorvexAstronaut::NS_Traps {

/// The gravity field, a band standing on the bottom edge; it never knocks the player out and
/// cannot be destroyed. Leaving it lets the spawner draw the next field. Inverting gravity
/// inside it comes with the hazards' own behaviour.
class GravityTrap : public TrapObject {
public:
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;
    void OnTriggerExit2D(Platform::Collider2D& other) override;
    void OnObjectReuse() override;

    Platform::ParticleSystem* pushFX = nullptr;

protected:
    void MoveStep() override;
};

} // namespace QuorvexAstronaut::NS_Traps
