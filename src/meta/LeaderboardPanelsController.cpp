#include "meta/LeaderboardPanelsController.h"

#include "platform/ui/Button.h"

namespace QuorvexAstronaut::NS_Core {

void LeaderboardPanelsController::MakeTabButtonsInteractable(bool interactable) {
    tabsInteractable = interactable;
    for (Platform::Button* button : buttons) {
        if (button != nullptr) {
            button->SetInteractable(interactable);
        }
    }
}

} // namespace QuorvexAstronaut::NS_Core
