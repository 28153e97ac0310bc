#pragma once

#include "core/AudioController.h"
#include "platform/audio/AudioSource.h"

#include <memory>

namespace Platform {
class AudioClip;
class ObjectTemplate;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The game's sound effects, each from a pool of one-shot players. Its own source carries the
/// jetpack loop, which the movement component plays while the jetpack fires; with no source set
/// the jetpack stays silent.
class FXAudioController : public AudioController<FXAudioController> {
public:
    /// The clips of the controller's own source.
    struct FX_Audio {
        std::shared_ptr<const Platform::AudioClip> jetpack;
    };

    /// Sets the jetpack on the own source and makes the pools of the table below.
    void Start() override;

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

    using Clip = const Platform::ObjectTemplate* FxPool::*;
    /// Plays one of the game's sounds, when there is an effects controller.
    static void Play(Clip clip, bool editPitch = false) {
        if (controller != nullptr) {
            controller->ReuseAudioClip(controller->fxPool.*clip, editPitch);
        }
    }

    const FX_Audio& FxAudio() const { return FX_AUDIO; }
    const FxPool& FxPoolRecord() const { return fxPool; }

    FX_Audio FX_AUDIO;
    FxPool fxPool;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
