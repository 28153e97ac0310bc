/*
 * Chooses which of two clips the single audio source plays and how the mixer colours it, driven by
 * game and interface events. Being enabled subscribes the handlers; each handler blends to a
 * snapshot, and starting or quitting a run may also change the clip. The music switch governs
 * playback only: clips and snapshots still change while it is off, so switching it on later plays
 * the right music.
 */
#include "core/MusicController.h"

#include "core/GameEvents.h"
#include "core/UIEvents.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

using NS_Events::GameEvents;
using NS_Events::UIEvents;

void MusicController::OnEnable() {
    // Game over and the continue screen share one handler, so both muffle alike. Each Add needs
    // its matching Remove in OnDisable, or a disabled controller would go on being called.
    GameEvents::OnGameOver.Add<&MusicController::OnKnockOut>(this);
    GameEvents::OnContinue.Add<&MusicController::OnKnockOut>(this);
    UIEvents::OnClickPause.Add<&MusicController::OnPause>(this);
    UIEvents::OnClickResume.Add<&MusicController::OnResume>(this);
    UIEvents::OnClickContinueButton.Add<&MusicController::OnContinueButton>(this);
    UIEvents::OnClickStartButton.Add<&MusicController::OnStart>(this);
    UIEvents::OnClickQuitGame.Add<&MusicController::OnQuit>(this);
}

void MusicController::OnDisable() {
    GameEvents::OnGameOver.Remove<&MusicController::OnKnockOut>(this);
    GameEvents::OnContinue.Remove<&MusicController::OnKnockOut>(this);
    UIEvents::OnClickPause.Remove<&MusicController::OnPause>(this);
    UIEvents::OnClickResume.Remove<&MusicController::OnResume>(this);
    UIEvents::OnClickContinueButton.Remove<&MusicController::OnContinueButton>(this);
    UIEvents::OnClickStartButton.Remove<&MusicController::OnStart>(this);
    UIEvents::OnClickQuitGame.Remove<&MusicController::OnQuit>(this);
}

void MusicController::PlayMainMenuMusic() {
    if (audioSource == nullptr) {
        return;
    }
    if (audioSource->clip() != menuMusic) {
        audioSource->SetClip(menuMusic);
    }
    if (isMusicOn) {
        // Stopping first makes the clip begin again from its start even if it was already playing.
        audioSource->Stop();
        audioSource->Play();
    }
}

void MusicController::PlayGamePlayMusic() {
    if (audioSource == nullptr) {
        return;
    }
    const auto& current = audioSource->clip();
    // Clips are compared by name here, not by pointer as in the menu music. A null on either side
    // counts as different, so the clip is set again.
    const bool same =
        current != nullptr && gamePlayMusic != nullptr && current->name() == gamePlayMusic->name();
    if (!same) {
        audioSource->SetClip(gamePlayMusic);
    } else if (audioSource->isPlaying()) {
        return;
    }
    if (isMusicOn && !audioSource->isPlaying()) {
        audioSource->Play();
    }
}

void MusicController::Blend(const std::string& snapshot, float seconds) {
    gameObject().scene().engine().Service<Platform::AudioSystem>().mixer().TransitionTo(snapshot, seconds);
}

void MusicController::OnKnockOut() {
    Blend(muffleSnapshot, 1.5f);
}

void MusicController::OnPause() {
    Blend(muffleSnapshot, 0.5f);
}

void MusicController::OnResume() {
    Blend(noEffects, 0.5f);
}

void MusicController::OnContinueButton() {
    Blend(noEffects, 1);
}

void MusicController::OnStart() {
    PlayGamePlayMusic();
    Blend(noEffects, 1);
}

void MusicController::OnQuit() {
    Blend(noEffects, 1);
    // The flag serves one quit: it has to be set before the quit event is raised, and is cleared
    // here so that the next quit brings back the menu music.
    if (isRestart) {
        isRestart = false;
    } else {
        PlayMainMenuMusic();
    }
}

void MusicController::ApplyMusicSwitch() {
    if (audioSource == nullptr) {
        return;
    }
    if (!isMusicOn) {
        audioSource->Pause();
        return;
    }
    audioSource->UnPause();
    // Resuming has no effect on a source that was never paused, for instance when its clip was set
    // while the music was off; such a source is started here.
    if (!audioSource->isPlaying()) {
        audioSource->Play();
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
