#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
}

namespace QuorvexAstronaut::NS_Core {

/// The settings switch that shows or hides the item stack's buttons during a run. The setting is
/// `GameController::stackItems`; hidden buttons still leave the stack's keys and controller
/// buttons working. Opening the settings shows the setting as it is; only a click changes it.
/// The run screen's item buttons carry one too, never clicked, so each run shows the stack as
/// the setting says when they switch on.
class StackItemsButton : public Platform::Component {
public:
    /// Shows the current setting on the stack and the check mark.
    void OnEnable() override;

    /// Turns the setting over, shows it and saves the game.
    void OnClick();

    /// The object holding the power-up buttons, and the switch's check mark (non-owning; either
    /// may be null).
    Platform::GameObject* stackButtons = nullptr;
    Platform::GameObject* squareImageGob = nullptr;

private:
    void Show(bool on);
};

} // namespace QuorvexAstronaut::NS_Core
