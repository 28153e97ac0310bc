#pragma once

#include "core/FXAudioController.h"
#include "core/UI_AudioController.h"

namespace QuorvexAstronaut::NS_Core {

/// The player's one sound switch over the two sound controllers (game and interface sounds);
/// a missing controller is left out.
struct SoundSwitch {
    /// Every present controller on, and at least one present.
    static bool AllOn() {
        const auto* fx = NS_Singleton::FXAudioController::controller;
        const auto* ui = NS_Singleton::UI_AudioController::controller;
        return (fx != nullptr || ui != nullptr) && (fx == nullptr || fx->isAudioOn) &&
               (ui == nullptr || ui->isAudioOn);
    }
    static bool AnyOn() {
        const auto* fx = NS_Singleton::FXAudioController::controller;
        const auto* ui = NS_Singleton::UI_AudioController::controller;
        return (fx != nullptr && fx->isAudioOn) || (ui != nullptr && ui->isAudioOn);
    }
    static void SetAll(bool on) {
        if (auto* fx = NS_Singleton::FXAudioController::controller) {
            fx->isAudioOn = on;
        }
        if (auto* ui = NS_Singleton::UI_AudioController::controller) {
            ui->isAudioOn = on;
        }
    }
};

} // namespace QuorvexAstronaut::NS_Core
