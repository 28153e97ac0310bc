#include "traps/GravityTrap.h"

#include "core/GameController.h"
#include "platform/physics/Collision2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "player/Player.h"
#include "player/PlayerMovementOnlyTouch.h"
#include "spawning/Spawner.h"

namespace QuorvexAstronaut::NS_Traps {

void GravityTrap::OnTriggerEnter2D(Platform::Collider2D& other) {
    Enter(other);
}

void GravityTrap::OnCollisionEnter2D(const Platform::Collision2D& collision) {
    if (collision.collider != nullptr) {
        Enter(*collision.collider);
    }
}

void GravityTrap::OnTriggerExit2D(Platform::Collider2D& other) {
    Leave(other);
}

void GravityTrap::OnCollisionExit2D(const Platform::Collision2D& collision) {
    if (collision.collider != nullptr) {
        Leave(*collision.collider);
    }
}

void GravityTrap::OnDisable() {
    if (!playerInside) {
        return;
    }
    playerInside = false;
    // Looked up again rather than kept: while the scene is torn down the astronaut may be gone.
    if (auto* player = gameObject().scene().FindObjectOfType<NS_Player::Player>()) {
        Restore(*player);
    }
}

void GravityTrap::OnObjectReuse() {
    RestartMove();
}

void GravityTrap::MoveStep() {
    if (!CheckTimeForUpdate(kBoundsCheckInterval) || transform().childCount() < 2) {
        return;
    }
    // Gone once its trailing end has passed the left edge of the view by a unit.
    if (transform().GetChild(1)->position().x < CameraX() - screenWidthHalf - 1) {
        gameObject().SetActive(false);
    }
}

void GravityTrap::Enter(Platform::Collider2D& other) {
    NS_Player::Player* player = NS_Player::Player::Of(other);
    if (player == nullptr) {
        return;
    }
    playerInside = true;
    if (pushFX != nullptr) {
        pushFX->Play();
    }
    NS_Core::NS_Singleton::FXAudioController::Play(
        &NS_Core::NS_Singleton::FXAudioController::FxPool::gravityTrapActivation);
    player->ChangeGravityModifier();
    if (PlayerMovementOnlyTouch* movement = player->PlayerMovement()) {
        movement->ApplyGravity();
    }
    if (Spawner* spawner = Spawner::controller) {
        spawner->ConfigBordersForGravityTrap(false);
    }
}

void GravityTrap::Leave(Platform::Collider2D& other) {
    NS_Player::Player* player = NS_Player::Player::Of(other);
    if (player == nullptr) {
        return;
    }
    playerInside = false;
    Restore(*player);
}

void GravityTrap::Restore(NS_Player::Player& player) {
    // Back to normal, not flipped once more: a quit inside the field may already have put the
    // movement's gravity back (only the rig is still mirrored) when the field's exit or its
    // switch-off comes.
    PlayerMovementOnlyTouch* movement = player.PlayerMovement();
    const Platform::Transform* rig = player.playerRigTransform;
    if (movement != nullptr && movement->gravityModifier < 0) {
        player.ChangeGravityModifier();
    } else if (rig != nullptr && rig->localScale().y < 0) {
        player.ChangePlayerTransformsForGravityTrap();
    }
    if (movement != nullptr) {
        movement->ApplyGravity();
    }
    if (Spawner* spawner = Spawner::controller) {
        spawner->isGravityTrapSpawned = false;
        spawner->ConfigBordersForGravityTrap(true);
    }
}

} // namespace QuorvexAstronaut::NS_Traps
