/*
 * Guards a dialog's close button against early taps. Each enable locks the button and starts a
 * timed wait that unlocks it, and a click passes the close request to the tutorial controller if
 * there is one.
 */
#include "ui/CloseDialogButton.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Button.h"
#include "spawning/TutorialController.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::TutorialController;

void CloseDialogButton::Awake() {
    button = gameObject().GetComponent<Platform::Button>();
}

void CloseDialogButton::OnEnable() {
    if (button != nullptr) {
        // Usable from the last enable would let the tap that opened the card close it too.
        button->SetInteractable(false);
    }
    StartRoutine(ReEnableButton());
}

void CloseDialogButton::OnDisable() {
    // Without this, a wait left from an earlier showing could unlock the button too soon in the
    // next one.
    StopAllRoutines();
}

void CloseDialogButton::OnClickCloseDialogButton() {
    if (TutorialController* tutorial = TutorialController::controller) {
        tutorial->CloseItemTutorialOverlay();
    }
}

Platform::Routine CloseDialogButton::ReEnableButton() {
    co_await Platform::RealSeconds{kUnusableRealSeconds};
    if (button != nullptr) {
        button->SetInteractable(true);
    }
}

} // namespace QuorvexAstronaut::NS_Core
