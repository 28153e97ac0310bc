#include "ui/AnimatorTriggerActionHandler.h"

namespace QuorvexAstronaut::NS_Core {

void AnimatorTriggerActionHandler::ActionsToTrigger() {
    // A copy, so an action that edits the list does not invalidate the walk.
    const std::vector<std::function<void()>> actions = actionsToTrigger;
    for (const std::function<void()>& action : actions) {
        if (action) {
            action();
        }
    }
}

} // namespace QuorvexAstronaut::NS_Core
