#pragma once

#include "traps/TrapObject.h"

namespace Platform {
class ParticleSystem;
}

namespace QuorvexAstronaut::NS_Player {
class Player;
}

namespace QuorvexAstronaut::NS_Traps {

/// The gravity field, a band standing on the bottom edge. Inside it the astronaut's gravity is
/// inverted (whether shielded or not) and the bottom border replaces the top one; leaving it puts
/// both back and lets the spawner draw the next field. It never knocks the player out and cannot
/// be destroyed. Its child 1 marks its trailing end.
class GravityTrap : public TrapObject {
public:
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;
    void OnTriggerExit2D(Platform::Collider2D& other) override;
    void OnCollisionExit2D(const Platform::Collision2D& collision) override;
    /// Switched off with the astronaut inside (a quit clears the pools), the field hears no exit
    /// hook: it puts gravity back itself.
    void OnDisable() override;
    void OnObjectReuse() override;

    Platform::ParticleSystem* pushFX = nullptr;

protected:
    void MoveStep() override;

private:
    void Enter(Platform::Collider2D& other);
    void Leave(Platform::Collider2D& other);
    void Restore(NS_Player::Player& player);

    bool playerInside = false;
};

} // namespace QuorvexAstronaut::NS_Traps
