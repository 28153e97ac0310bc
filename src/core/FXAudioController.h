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
