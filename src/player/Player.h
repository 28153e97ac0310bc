#pragma once

#include "core/IUpdateOptimizable.h"
#include "platform/math/Vector.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <functional>

namespace Platform {
class Animator;
class Camera;
class CapsuleCollider2D;
class Collider2D;
class ParticleSystem;
class Rigidbody2D;
class Transform;
class VirtualCamera;
} // namespace Platform

namespace QuorvexAstronaut {
class PlayerMovementOnlyTouch;
}

namespace QuorvexAstronaut::NS_Player {

/// What a hazard's contact with the player comes to, in the order the rule tests it.
enum class HitOutcome : std::uint8_t {
    /// The other collider is not the player's.
    NotPlayer,
    /// Shielded (`canDie` clear) or blinking (`isInvulnerable`): nothing happens at all.
    Protected,
    /// The knock-out of this moment has been raised already: only the hazard's own follow-up runs.
    AlreadyKnockedOut,
    KnockedOut,
};

/// The astronaut's state on its scene object: the knock-out by leaving the visible area, the
/// blinking invulnerability after a continue, the mirrored rig under inverted gravity and the
/// head-stars effect of a knock-out. Its states are the run flags of `GameController`
/// (`canDie`, `isInvulnerable`, `isGameOver`); it keeps none of its own.
class Player : public Platform::Component, public NS_Core::IUpdateOptimizable {
public:
    /// Physics layers of the player and of what it passes through while blinking.
    static constexpr int kPlayerLayer = 3;
    static constexpr int kPassThroughLayer = 7;
    /// Length of one hidden or shown phase of the blinking, seconds of game time.
    static constexpr float kBlinkStep = 0.05f;
    /// Bounds are tested at most this often, seconds of game time.
    static constexpr float kBoundsCheckInterval = 0.2f;

    // Lifecycle.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Scene references (non-owning; the player's own object tree and the scene's camera rig).
    /// The body; its height (`size().y`) widens the vertical bounds.
    Platform::CapsuleCollider2D* capsuleCollider2D = nullptr;
    Platform::Rigidbody2D* rb2D = nullptr;
    /// World position before the first frame.
    Platform::Vector2 playerStartingPos;
    Platform::VirtualCamera* virtualCamera = nullptr;
    Platform::Animator* anim = nullptr;
    PlayerMovementOnlyTouch* playerMovement = nullptr;
    /// Stars circling the head after a knock-out.
    Platform::ParticleSystem* headStarsFX = nullptr;
    /// The visual rig, a child of the player: hidden by moving it to z -20, mirrored for
    /// inverted gravity.
    Platform::Transform* playerRigTransform = nullptr;
    /// The guns' mount on the rig.
    Platform::Transform* playerCanons = nullptr;
    /// The guns' local position, taken on creation; y follows each gravity flip.
    Platform::Vector2 canonDefaultPos;
    float canonDefaultYPos = 0;
    float canonInvertedYPos = 0;
    Platform::Camera* mainCam = nullptr;

    Platform::Rigidbody2D* Rb2D() const { return rb2D; }
    Platform::Vector2 PlayerStartingPos() const { return playerStartingPos; }
    Platform::VirtualCamera* VirtualCamera() const { return virtualCamera; }
    Platform::Animator* Anim() const { return anim; }
    PlayerMovementOnlyTouch* PlayerMovement() const { return playerMovement; }

    // Operations.
    /// The gravity field, on entering and on leaving it: inverts the movement's gravity sign and
    /// mirrors the rig. The movement applies the new gravity scale itself (`ApplyGravity`).
    void ChangeGravityModifier();
    void ChangePlayerTransformsForGravityTrap();
    /// Starts the 2 s blinking during which hazards do not count and layer 7 is passed through.
    void MakePlayerInvulnerable();
    /// Back home, with the main camera on the player and the camera rig re-seated.
    void ResetPlayersPosition();
    void ResetPlayerRigidBody2D();
    void PlayHeadStarsFXOnGameOver();
    /// The knock-out by leaving the screen; a shield does not save from it.
    void GameOverConfig();
    /// The leave-the-screen test; runs every frame, does its work at most every 0.2 s.
    void CheckBoundsUntilWholePlayerGone();

    // The hit rule of every hazard.
    /// The player whose collider `other` is, or nullptr.
    static Player* Of(const Platform::Collider2D& other);
    /// Decides a hazard's contact with `player` (nullptr: not the player) from the run flags.
    static HitOutcome JudgeHit(const Player* player);
    /// A trap's contact: unless protected, and only when nothing was raised yet this moment,
    /// vibrates 200 ms (only while `hazardX` is at most a unit past the right edge), runs
    /// `effects`, pushes the player back at `backPushSpeed` (then clamped by the movement) and
    /// raises the knock-out; then runs `afterCollision` unless protected. Either action may be
    /// empty.
    static HitOutcome HazardContact(Player* player, float hazardX, float backPushSpeed,
                                    const std::function<void()>& effects,
                                    const std::function<void()>& afterCollision);

    // Events.
    void OnContinue();
    void OnContinueTimerComplete();
    void OnStart();
    void OnGameOver();
    void OnQuit();

private:
    Platform::Routine MakePlayerInvulnerableInternal();
};

} // namespace QuorvexAstronaut::NS_Player
