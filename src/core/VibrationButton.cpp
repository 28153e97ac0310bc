/*
 * Flips the vibration flag held in VibrationController, redraws the icon from it and saves the
 * choice at once. The flag is static, so the button keeps no state of its own and reads it again
 * at each enable.
 */
#include "core/VibrationButton.h"

#include "backend/SaveDataController.h"
#include "core/UI_AudioController.h"
#include "core/UiGraphicAssets.h"
#include "core/VibrationController.h"
#include "platform/ui/Image.h"

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

using NS_Singleton::SaveDataController;
using NS_Singleton::UI_AudioController;

namespace {

constexpr long kSwitchOnVibration = 100;

void Show(Platform::Image* image, bool vibrationOn) {
    UiGraphicAssets::ShowSwitch(image, vibrationOn, &UiGraphicAssets::vibrationOnSprite,
                                &UiGraphicAssets::vibrationOffSprite);
}

} // namespace

void VibrationButton::OnEnable() {
    Show(image, VibrationController::isVibrationOn);
}

void VibrationButton::OnClickVibrationButton() {
    UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
    // Flipped before the redraw and the Vibrate call, since both read the new value: Vibrate does
    // nothing while the flag is off.
    VibrationController::isVibrationOn = !VibrationController::isVibrationOn;
    Show(image, VibrationController::isVibrationOn);
    if (VibrationController::isVibrationOn) {
        VibrationController::Vibrate(kSwitchOnVibration);
    }
    SaveDataController::Save();
}

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
