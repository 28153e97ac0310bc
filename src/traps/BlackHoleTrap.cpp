#include "traps/BlackHoleTrap.h"

#include "platform/physics/Collision2D.h"
#include "platform/scene/GameObject.h"
#include "player/Player.h"

namespace QuorvexAstronaut::NS_Traps {

void BlackHoleTrap::OnTriggerEnter2D(Platform::Collider2D& other) {
    CheckPlayerCollision(NS_Player::Player::Of(other), {}, {});
}

void BlackHoleTrap::OnCollisionEnter2D(const Platform::Collision2D& collision) {
    if (collision.collider != nullptr) {
        CheckPlayerCollision(NS_Player::Player::Of(*collision.collider), {}, {});
    }
}

void BlackHoleTrap::OnObjectReuse() { RestartMove(); }

void BlackHoleTrap::MoveStep() { HideWhenLeftBehind(gameObject()); }

} // namespace QuorvexAstronaut::NS_Traps
