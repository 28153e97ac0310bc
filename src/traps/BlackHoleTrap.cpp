/*
 * Pulls the player towards the hole on physics steps and notices when the player gets out of
 * reach. A trigger contact opens the search, the first player found arms the escape check, and the
 * first empty search after that counts as passing the hole. Passing ends the pull until the object
 * is reused, which resets the flags.
 */
#include "traps/BlackHoleTrap.h"

#include "meta/AchievementController.h"
#include "meta/AchievementNames.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/scene/GameObject.h"
#include "player/PlayerMovementOnlyTouch.h"

#include <algorithm>
#include <cmath>

namespace QuorvexAstronaut::NS_Traps {

void BlackHoleTrap::Awake() {
    TrapObject::Awake();
    ResetState();
}

void BlackHoleTrap::FixedUpdate() {
    if (playerPassed || !canRaycast || (canCheckPlayerPassed && playerPassed)) {
        return;
    }
    const Platform::Vector3 centre = transform().position();
    // A cast with zero direction goes nowhere, so it tests only the circle around the centre.
    rHit2D = Platform::Physics2D::CircleCast({centre.x, centre.y}, kPullRadius, {0, 0},
                                             Platform::Physics2D::kInfinity, l);
    if (rHit2D) {
        if (p == nullptr) {
            p = rHit2D.collider->gameObject().GetComponent<PlayerMovementOnlyTouch>();
            if (p == nullptr) {
                return;
            }
            canCheckPlayerPassed = true;
        }
        const Platform::Vector3 from = p->transform().position();
        Platform::Vector3 d{centre.x - from.x, centre.y - from.y, centre.z - from.z};
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // At the exact centre the length is 0, and dividing by it would give no valid direction.
        if (length > 0) {
            d = {d.x / length, d.y / length, d.z / length};
        }
        const float cap = p->maxSpeedX;
        const auto force = static_cast<float>(gravitationalForce);
        if (p->rb2D != nullptr) {
            // Only the sideways force is capped: direction (0.6, 0.8), force 20 and cap 5 give (3,
            // 16). The cap must not be negative, since std::clamp needs ordered bounds.
            p->rb2D->AddForce({std::clamp(d.x, -cap, cap) * std::clamp(force, -cap, cap), d.y * force});
        }
        p->ClampPlayerVelocity();
        return;
    }
    p = nullptr;
    // An empty search before any player was found changes nothing here, so the hole keeps looking.
    if (canCheckPlayerPassed) {
        canRaycast = false;
        playerPassed = true;
        if (auto* achievements = NS_Core::NS_Singleton::AchievementController::controller) {
            achievements->CheckAchievements(NS_Core::RightRound, true);
        }
        canUpdate = false;
    }
}

void BlackHoleTrap::OnTriggerEnter2D(Platform::Collider2D& /*other*/) {
    canRaycast = true;
}

void BlackHoleTrap::OnCollisionEnter2D(const Platform::Collision2D& /*collision*/) {}

// Leaving the trigger stops the pull without counting as a pass, so a new contact can resume it.
void BlackHoleTrap::OnTriggerExit2D(Platform::Collider2D& /*other*/) {
    p = nullptr;
    canUpdate = false;
    canRaycast = false;
}

void BlackHoleTrap::OnObjectReuse() {
    ResetState();
    RestartMove();
}

void BlackHoleTrap::MoveStep() {
    // Once the astronaut has left it or escaped it, the hole no longer hides when left behind.
    if (canUpdate) {
        HideWhenLeftBehind(gameObject());
    }
}

void BlackHoleTrap::ResetState() {
    canRaycast = false;
    playerPassed = false;
    canCheckPlayerPassed = false;
    canUpdate = true;
}

} // namespace QuorvexAstronaut::NS_Traps
