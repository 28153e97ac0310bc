#pragma once

#include "core/FXAudioController.h"
#include "core/IPoolObject.h"
#include "core/IUpdateOptimizable.h"
#include "platform/math/Vector.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "traps/TrapType.h"

#include <functional>
#include <vector>

namespace Platform {
class Camera;
class Collision2D;
class GameObject;
class ObjectTemplate;
class Rigidbody2D;
class SpriteRenderer;
class Transform;
} // namespace Platform

namespace QuorvexAstronaut::NS_Player {
class Player;
}

namespace QuorvexAstronaut::NS_Traps {

/// Base of every hazard of a run: the knock-out on touching the player, the off-screen tests,
/// the white hit flash and the reset when the pool hands the trap out again. A trap hides itself
/// by switching its object (or its parent) off; the pool never destroys it.
///
/// Positions are world units; `screenWidth` is the full visible width and `screenHeight` half
/// the visible height, both read from the run controller.
class TrapObject : public Platform::Component,
                   public NS_Core::IUpdateOptimizable,
                   public NS_Core::IPoolObject {
public:
    /// Seconds of game time between bounds tests of the kinds that throttle them.
    static constexpr float kBoundsCheckInterval = 0.2f;
    /// How far behind the camera's left edge, in world units, a left-behind trap hides.
    static constexpr float kBehindMargin = 3;

    void Awake() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override = 0;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override = 0;

    /// The waypoints of a path: the children of `positionsParent`, in order.
    virtual void PopulateMovePoints();
    /// The hit rule against `player` (nullptr: the contact was not with the player): unless the
    /// player is protected, and once per knock-out, vibrates while the trap is near, runs
    /// `effects`, pushes the player back at `backPushSpeed` and raises the knock-out; then runs
    /// `afterCollision`.
    virtual void CheckPlayerCollision(NS_Player::Player* player, const std::function<void()>& afterCollision,
                                      const std::function<void()>& effects);
    /// Runs `offBoundsAction` once the trap is a screen width or more away from the camera in x,
    /// or beyond the top or bottom edge. Not throttled.
    virtual void CheckBounds(const std::function<void()>& offBoundsAction);
    void OnObjectReuse() override;
    /// Blinks white `numTimes` (each 2 x `FlashRate`), after `delay` seconds of game time; a new
    /// flash replaces a running one.
    virtual void FlashMaterial(int numTimes, float delay);

    /// The trap is at most a unit beyond the right half of the screen: near enough to shake.
    bool CanVibrate() const;
    /// The trap is no more than the visible width ahead of the camera.
    bool CanTakeDamage() const;
    void SetFlash(bool white);
    void StopFlashing();

    Platform::Rigidbody2D* Rb2D() const { return rb2D; }
    NS_Traps::TrapType TrapType() const { return trapType; }
    float MoveSpeed() const { return moveSpeed; }
    Platform::GameObject* PositionsParent() const { return positionsParent; }
    const std::vector<Platform::Transform*>& MovePoints() const { return movePointsTransforms; }
    Platform::SpriteRenderer* spriteMaterial() const { return spriteRenderer; }

    // Set by the template.
    Platform::Rigidbody2D* rb2D = nullptr;
    NS_Traps::TrapType trapType = NS_Traps::none;
    float moveSpeed = 0;
    Platform::GameObject* positionsParent = nullptr;
    std::vector<Platform::Transform*> movePointsTransforms;
    /// World units per second, towards -x, given to the player on a knock-out.
    float backPushSpeed = 0;
    /// The sprite whose flash amount the hit flash writes.
    Platform::SpriteRenderer* spriteRenderer = nullptr;

    // Taken on creation.
    float screenWidthHalf = 0;
    Platform::Camera* mainCam = nullptr;

    float flashAmount = 0.6f;
    /// Seconds of game time per half-blink.
    float FlashRate = 0.05f;
    Platform::RoutineHandle m_flashDurationEnumerator;
    bool m_isHighlighted = false;

protected:
    /// The main camera's x, or 0 without a camera.
    float CameraX() const;
    /// Hides `target` once the trap is `kBehindMargin` behind the left edge of the view, tested at
    /// most every `kBoundsCheckInterval`.
    void HideWhenLeftBehind(Platform::GameObject& target);
    /// The kind's per-frame routine: `MoveStep` each frame while the trap's object is active.
    Platform::Routine Move();
    /// Starts `Move`, ending one still running from an earlier use of the copy.
    void RestartMove();
    /// One frame of the kind's movement and bounds test.
    virtual void MoveStep() {}
    using SoundField = NS_Core::NS_Singleton::FXAudioController::Clip;
    /// Takes a pooled effect at `position` with no rotation.
    static void SpawnEffect(const Platform::ObjectTemplate& effect, Platform::Vector2 position);

private:
    Platform::Routine FlashRoutine(int numTimes, float delay);

    Platform::RoutineHandle moveRoutine;
};

} // namespace QuorvexAstronaut::NS_Traps
