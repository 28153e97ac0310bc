#include "traps/GravityTrap.h"

#include "platform/scene/GameObject.h"
#include "player/Player.h"
#include "spawning/Spawner.h"

namespace QuorvexAstronaut::NS_Traps {

void GravityTrap::OnTriggerEnter2D(Platform::Collider2D& /*other*/) {}

void GravityTrap::OnCollisionEnter2D(const Platform::Collision2D& /*collision*/) {}

void GravityTrap::OnTriggerExit2D(Platform::Collider2D& other) {
    if (NS_Player::Player::Of(other) == nullptr) {
        return;
    }
    if (Spawner* spawner = Spawner::controller) {
        spawner->isGravityTrapSpawned = false;
    }
}

void GravityTrap::OnObjectReuse() { RestartMove(); }

void GravityTrap::MoveStep() { HideWhenLeftBehind(gameObject()); }

} // namespace QuorvexAstronaut::NS_Traps
