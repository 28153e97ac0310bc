#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace Platform {
class Button;
}

namespace QuorvexAstronaut::NS_Core {

/// The close button of a power-up's tutorial card. The card freezes the game, so a tap meant
/// for the run must not close it at once: each time it is enabled the button is unusable for
/// one second of real time.
class CloseDialogButton : public Platform::Component {
public:
    static constexpr float kUnusableRealSeconds = 1;

    /// Takes its own button.
    void Awake() override;
    /// Makes the button unusable and starts `ReEnableButton`.
    void OnEnable() override;
    /// Stops the wait, so the button stays unusable until the next enable's second is over.
    void OnDisable() override;

    /// Closes the tutorial card; bound to the button.
    void OnClickCloseDialogButton();
    /// Waits one second of real time, then makes the button usable.
    Platform::Routine ReEnableButton();

    Platform::Button* button = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
