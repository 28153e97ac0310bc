#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Image;
}

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

/// The vibration switch: turns the device vibration off and on and shows the state on its
/// icon. The choice is saved.
class VibrationButton : public Platform::Component {
public:
    /// Shows the current state.
    void OnEnable() override;

    /// Switching on vibrates once (100 ms) to let the player feel it.
    void OnClickVibrationButton();

    /// The button's icon; non-owning, may be null.
    Platform::Image* image = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
