/*
 * Folds the enabled groups on the path from an object up to its canvas into one state: alphas
 * multiply, so 0.5 inside 0.5 gives 0.25, and one false flag is enough to clear that flag.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"

namespace Platform {

CanvasGroup::State CanvasGroup::Of(const GameObject& object) {
    State state;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        const GameObject& current = t->gameObject();
        if (const auto* group = current.GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
            state.alpha *= group->alpha;
            state.interactable = state.interactable && group->interactable;
            state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
            if (group->ignoreParentGroups) {
                break;
            }
        }
        // Tested after the group on the same object, so a group beside the canvas still counts.
        if (current.GetComponent<Canvas>() != nullptr) {
            break;
        }
    }
    return state;
}

} // namespace Platform
