/*
 * Flips both sound controllers together, redraws the icon and saves. The icon and the click use
 * different tests: with just one of two controllers on, the icon shows on, yet the first click
 * turns both on and the next turns both off.
 */
#include "core/SoundButton.h"

#include "backend/SaveDataController.h"
#include "core/FXAudioController.h"
#include "core/SoundSwitch.h"
#include "core/UI_AudioController.h"
#include "core/UiGraphicAssets.h"
#include "core/VibrationController.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

using NS_Singleton::FXAudioController;
using NS_Singleton::SaveDataController;
using NS_Singleton::UI_AudioController;

namespace {

constexpr long kClickVibration = 100;

void Show(Platform::Image* image, bool soundOn) {
    UiGraphicAssets::ShowSwitch(image, soundOn, &UiGraphicAssets::soundOnSprite,
                                &UiGraphicAssets::soundOffSprite);
}

} // namespace

void SoundButton::OnEnable() {
    Show(image, SoundSwitch::AnyOn());
}

void SoundButton::OnClickSoundButton() {
    VibrationController::Vibrate(kClickVibration);
    if (SoundSwitch::AllOn()) {
        SoundSwitch::SetAll(false);
        Show(image, false);
    } else {
        SoundSwitch::SetAll(true);
        // Without any sound controller nothing was switched on, so the icon keeps saying off.
        Show(image, SoundSwitch::AnyOn());
        // Comes after SetAll, so a present interface controller is already on when the click is
        // requested.
        UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
    }
    SaveDataController::Save();
}

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
