#include "platform/ui/Button.h"

namespace Platform {

void Button::Press() {
    if (!IsInteractable() || !isActiveAndEnabled()) {
        return;
    }
    // A listener may add or clear listeners (a screen rebuilding itself): run a copy.
    const std::vector<Action> running = listeners;
    for (const Action& action : running) {
        if (action) {
            action();
        }
    }
}

void Button::OnPointerClick(const PointerEventData&) { Press(); }

} // namespace Platform
