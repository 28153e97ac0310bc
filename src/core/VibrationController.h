#pragma once

#include "platform/services/Vibration.h"

namespace QuorvexAstronaut::NS_Core {

/// The device vibrator, behind the player's vibration switch.
class VibrationController {
public:
    /// Saved as the player's vibration switch (a new player's record turns it off).
    static inline bool isVibrationOn = true;

    static void Vibrate(long milliseconds) {
        if (isVibrationOn) {
            Platform::Vibration::Vibrate(static_cast<int>(milliseconds));
        }
    }
};

} // namespace QuorvexAstronaut::NS_Core
