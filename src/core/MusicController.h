#pragma once

#include "core/Singleton.h"

#include <memory>
#include <string>

namespace Platform {
class AudioClip;
class AudioSource;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Singleton {

/// The menu and in-run music on one source, coloured by the mixer's snapshots: muffled while the
/// run is paused or knocked out, clear otherwise. Blends take seconds of real time.
class MusicController : public Singleton<MusicController> {
public:
    static MusicController* Controller() { return controller; }

    void OnEnable() override;
    void OnDisable() override;

    /// The menu music from its start (when the music switch is on). The loading screen starts it
    /// as the splash ends; a quit brings it back.
    void PlayMainMenuMusic();
    /// The in-run music, left running when it already plays.
    void PlayGamePlayMusic();
    /// The source follows the music switch: paused while it is off, playing while it is on (from
    /// where it paused, or from the start when it never played).
    void ApplyMusicSwitch();

    Platform::AudioSource* audioSource = nullptr;
    std::shared_ptr<const Platform::AudioClip> menuMusic;
    std::shared_ptr<const Platform::AudioClip> gamePlayMusic;
    /// Names of the mixer's snapshots.
    std::string muffleSnapshot = "muffled";
    std::string noEffects = "normal";
    bool isMusicOn = true;
    /// A restart is under way: the in-run music plays on into the next run.
    bool isRestart = false;

private:
    void Blend(const std::string& snapshot, float seconds);
    void OnKnockOut();
    void OnPause();
    void OnResume();
    void OnContinueButton();
    void OnStart();
    void OnQuit();
};

} // namespace QuorvexAstronaut::NS_Core::NS_Singleton
