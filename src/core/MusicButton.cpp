/*
 * Flips the music flag on a click, and keeps the icon, the audio source and the save in step with
 * it. The flag lives in the music controller, so the button holds no copy and reads it afresh
 * whenever it is enabled.
 */
#include "core/MusicButton.h"

#include "backend/SaveDataController.h"
#include "core/MusicController.h"
#include "core/UI_AudioController.h"
#include "core/UiGraphicAssets.h"
#include "core/VibrationController.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

using NS_Singleton::MusicController;
using NS_Singleton::SaveDataController;
using NS_Singleton::UI_AudioController;

namespace {

constexpr long kClickVibration = 100;

void Show(Platform::Image* image, bool musicOn) {
    UiGraphicAssets::ShowSwitch(image, musicOn, &UiGraphicAssets::musicOnSprite,
                                &UiGraphicAssets::musicOffSprite);
}

} // namespace

void MusicButton::OnEnable() {
    if (const MusicController* music = MusicController::Controller()) {
        Show(image, music->isMusicOn);
    }
}

void MusicButton::OnClickMusicButton() {
    VibrationController::Vibrate(kClickVibration);
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
    if (MusicController* music = MusicController::Controller()) {
        // The flag must change first: both the icon and ApplyMusicSwitch work from its new value.
        music->isMusicOn = !music->isMusicOn;
        Show(image, music->isMusicOn);
        music->ApplyMusicSwitch();
    }
    // Saving comes last, after the flag has flipped, and runs even without a music controller.
    SaveDataController::Save();
}

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
