#pragma once

#include "core/Singleton.h"
#include "platform/audio/AudioSource.h"

namespace Platform {
class ObjectTemplate;
}

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The game's sound effects. Its own source carries the jetpack loop, which the movement
/// component plays while the jetpack fires; with no source set the jetpack stays silent.
class FXAudioController : public Singleton<FXAudioController> {
public:
    bool IsAudioOn() const { return isAudioOn; }

    /// The pooled sound players of the game's effects.
    struct FxPool {
        const Platform::ObjectTemplate* logo = nullptr;
        const Platform::ObjectTemplate* fire = nullptr;
        const Platform::ObjectTemplate* fireBarragePickUp = nullptr;
        const Platform::ObjectTemplate* fireBarrageDuration = nullptr;
        const Platform::ObjectTemplate* meudsaFire = nullptr;
        const Platform::ObjectTemplate* magnetPickUp = nullptr;
        const Platform::ObjectTemplate* magnetDuration = nullptr;
        const Platform::ObjectTemplate* magnetActivation = nullptr;
        const Platform::ObjectTemplate* shieldPickUp = nullptr;
        const Platform::ObjectTemplate* shieldActivation = nullptr;
        const Platform::ObjectTemplate* shieldDuration = nullptr;
        const Platform::ObjectTemplate* laserPickUp = nullptr;
        const Platform::ObjectTemplate* laserDuration = nullptr;
        const Platform::ObjectTemplate* laserActivation = nullptr;
        const Platform::ObjectTemplate* rocketPickUp = nullptr;
        const Platform::ObjectTemplate* rocketActivation = nullptr;
        const Platform::ObjectTemplate* rocketDuration = nullptr;
        const Platform::ObjectTemplate* rocketExplosion = nullptr;
        const Platform::ObjectTemplate* matrixPickUp = nullptr;
        const Platform::ObjectTemplate* matrixDuration = nullptr;
        const Platform::ObjectTemplate* matrixActivation = nullptr;
        const Platform::ObjectTemplate* matrixEnd = nullptr;
        const Platform::ObjectTemplate* playerBulletBurstMetal = nullptr;
        const Platform::ObjectTemplate* playerBulletBurstMeteor = nullptr;
        const Platform::ObjectTemplate* explosionMeteorBurst = nullptr;
        const Platform::ObjectTemplate* spiralMeteorBurst = nullptr;
        const Platform::ObjectTemplate* fragmentMeteorBurst = nullptr;
        const Platform::ObjectTemplate* otherMeteorBurst = nullptr;
        const Platform::ObjectTemplate* medusaCanonBurst = nullptr;
        const Platform::ObjectTemplate* ufoBurst = nullptr;
        const Platform::ObjectTemplate* enemyBulletBurst = nullptr;
        const Platform::ObjectTemplate* starPickUp = nullptr;
        const Platform::ObjectTemplate* starItemPickUp = nullptr;
        const Platform::ObjectTemplate* deathByMeteor = nullptr;
        const Platform::ObjectTemplate* deathByMetal = nullptr;
        const Platform::ObjectTemplate* deathByBullet = nullptr;
        const Platform::ObjectTemplate* gravityTrapActivation = nullptr;
        const Platform::ObjectTemplate* gemPickUp = nullptr;
        const Platform::ObjectTemplate* continueFlicking = nullptr;
    };

    /// Plays `clip` from its pool (a random pitch of 0.8 to 1.2 with `editPitch`); nothing while
    /// the sound switch is off or the sound has no pool yet.
    virtual void ReuseAudioClip(const Platform::ObjectTemplate* /*clip*/, bool /*editPitch*/) {}

    FxPool fxPool;
    /// Effect sounds play only while set (the player's sound switch).
    bool isAudioOn = true;
    /// Non-owning; a component of the controller's own object, or nullptr.
    Platform::AudioSource* audioSource = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
