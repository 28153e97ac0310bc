#include "core/SoundButton.h"

#include "backend/SaveDataController.h"
#include "core/FXAudioController.h"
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
    const UiGraphicAssets* assets = UiGraphicAssets::Controller();
    if (image == nullptr || assets == nullptr) {
        return;
    }
    const Platform::Sprite* sprite = soundOn ? assets->soundOnSprite : assets->soundOffSprite;
    if (sprite != nullptr) {
        image->sprite = sprite;
    }
}

bool EitherOn() {
    const FXAudioController* fx = FXAudioController::controller;
    const UI_AudioController* ui = UI_AudioController::controller;
    return (fx != nullptr && fx->isAudioOn) || (ui != nullptr && ui->isAudioOn);
}

/// Every present controller on, and at least one present.
bool BothOn() {
    const FXAudioController* fx = FXAudioController::controller;
    const UI_AudioController* ui = UI_AudioController::controller;
    return (fx != nullptr || ui != nullptr) && (fx == nullptr || fx->isAudioOn) &&
           (ui == nullptr || ui->isAudioOn);
}

void SetBoth(bool on) {
    if (FXAudioController* fx = FXAudioController::controller) {
        fx->isAudioOn = on;
    }
    if (UI_AudioController* ui = UI_AudioController::controller) {
        ui->isAudioOn = on;
    }
}

} // namespace

void SoundButton::OnEnable() {
    Show(image, EitherOn());
}

void SoundButton::OnClickSoundButton() {
    VibrationController::Vibrate(kClickVibration);
    if (BothOn()) {
        SetBoth(false);
        Show(image, false);
    } else {
        SetBoth(true);
        // Without any sound controller nothing was switched on, so the icon keeps saying off.
        Show(image, EitherOn());
        UI_AudioController::Play(&UI_AudioController::GuiAudioPool::click);
    }
    if (SaveDataController* save = SaveDataController::controller) {
        save->SaveGame();
    }
}

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
