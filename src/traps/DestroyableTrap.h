#pragma once

#include "core/FX_Assets.h"
#include "traps/IDestroyable.h"
#include "traps/TrapObject.h"

#include <array>

namespace QuorvexAstronaut::NS_Traps {

/// A trap that shots and power-ups destroy. Every destroyable kind takes damage and dies the
/// same way; `Rules` holds what differs between them.
class DestroyableTrap : public TrapObject, public IDestroyable {
public:
    /// Damage at a killing hit of the fire barrage, which also counts for Supremacy.
    static constexpr int kBarrageDamage = 100;

    struct Rules {
        /// Shots do nothing while the trap is more than the visible width ahead of the camera.
        bool ignoresDamageOffScreen = false;
        SoundField hitSound = nullptr;
        bool hitSoundPitchVaried = false;
        /// Milliseconds.
        long deathVibration = 0;
        SoundField deathSound = nullptr;
        bool deathSoundPitchVaried = false;
        /// The burst left behind, or none.
        Platform::ObjectTemplate NS_Core::FX_Assets::*burst = nullptr;
        /// Achievement progress on death, in this order; -1 ends the list.
        std::array<int, 3> achievements{-1, -1, -1};
        /// Dying hides the parent object (the trap is a part of a larger copy).
        bool hidesParent = false;
    };

    void Awake() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;
    /// Back to full health, not flashing, moving.
    void OnObjectReuse() override;

    /// Loses `damage` health: flashes once while some is left, dies (by damage) at 0.
    void TakeDamage(int damage) override;
    /// Vibrates, counts achievements, plays the death sound, leaves the burst, counts a
    /// destroyed object (which may grant a gem) and hides.
    void Die(bool deathByItem) override;

    float health = 1;
    /// The template's health, restored on every reuse.
    float healthBKP = 1;

protected:
    virtual const Rules& DestroyRules() const = 0;
    /// The kind's knock-out effects when it hits the player.
    virtual void KnockOutEffects() {}
    /// Runs first in `Die`.
    virtual void BeforeDeath(bool /*deathByItem*/) {}
    /// Runs after the burst, before the trap hides.
    virtual void AfterDeathEffects(bool /*deathByItem*/) {}
    /// Meteors' knock-out effects: the kick burst at the trap and the meteor death sound.
    void DeathByMeteorFx();
    /// Machines' knock-out effect: the metal death sound.
    static void DeathByMetalFx();
    void MoveStep() override;

private:
    void OnContact(Platform::Collider2D& other);
    Platform::GameObject& HiddenObject();
};

} // namespace QuorvexAstronaut::NS_Traps
