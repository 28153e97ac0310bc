/*
 * Runs the three settings switches. Each click flips state held elsewhere (the vibration flag, the
 * music controller or the two sound controllers), redraws its fill image from that state, and then
 * saves. No copy of the state is kept here, so OnEnable reads all three afresh.
 */
#include "core/SettingsMenu.h"

#include "backend/SaveDataController.h"
#include "core/FXAudioController.h"
#include "core/GameController.h"
#include "core/MusicController.h"
#include "core/SoundSwitch.h"
#include "core/UI_AudioController.h"
#include "core/VibrationController.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::FXAudioController;
using NS_Singleton::GameController;
using NS_Singleton::MusicController;
using NS_Singleton::SaveDataController;
using NS_Singleton::UI_AudioController;

namespace {

constexpr long kClickVibration = 100;
constexpr long kSwitchOnVibration = 250;

void PlayClick() {
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
}

// Without a music controller the switch reads as off; a click then flips nothing but still redraws
// and saves.
bool MusicOn() {
    const MusicController* music = MusicController::Controller();
    return music != nullptr && music->isMusicOn;
}

} // namespace

void SettingsMenu::OnEnable() {
    ShowFill(kVibrationFill, VibrationController::isVibrationOn);
    ShowFill(kMusicFill, MusicOn());
    ShowFill(kSoundFill, SoundSwitch::AllOn());
}

void SettingsMenu::OnClickVibrationButton() {
    PlayClick();
    VibrationController::isVibrationOn = !VibrationController::isVibrationOn;
    if (VibrationController::isVibrationOn) {
        VibrationController::Vibrate(kSwitchOnVibration);
    }
    ShowFill(kVibrationFill, VibrationController::isVibrationOn);
    SaveDataController::Save();
}

void SettingsMenu::OnClickMusicButton() {
    VibrationController::Vibrate(kClickVibration);
    PlayClick();
    if (MusicController* music = MusicController::Controller()) {
        // The choice changes even during a pause; only its effect on the music source is held
        // back.
        music->isMusicOn = !music->isMusicOn;
        // A paused run keeps its music as the pause left it.
        if (const GameController* game = GameController::controller; game == nullptr || !game->isGamePaused) {
            music->ApplyMusicSwitch();
        }
    }
    ShowFill(kMusicFill, MusicOn());
    SaveDataController::Save();
}

void SettingsMenu::OnClickAudioClick() {
    VibrationController::Vibrate(kClickVibration);
    FXAudioController* fx = FXAudioController::controller;
    UI_AudioController* ui = UI_AudioController::controller;
    // The effects decide; without an effects controller the interface sounds do.
    const bool wasOn = fx != nullptr ? fx->isAudioOn : ui != nullptr && ui->isAudioOn;
    // Both controllers get the same value even if they differed: effects on with interface sounds
    // off turns both off, and the reverse turns both on.
    SoundSwitch::SetAll(!wasOn);
    // The click is played after the switch, when a present interface controller is already on.
    if (!wasOn) {
        PlayClick();
    }
    ShowFill(kSoundFill, SoundSwitch::AllOn());
    SaveDataController::Save();
}

void SettingsMenu::ShowFill(std::size_t index, bool on) {
    // A list of three images has no index 3, so the sound switch then still works, just without a
    // visible fill.
    if (index < fillImages.size() && fillImages[index] != nullptr) {
        fillImages[index]->SetEnabled(on);
    }
}

} // namespace QuorvexAstronaut::NS_Core
