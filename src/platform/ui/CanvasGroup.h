#pragma once

#include "platform/scene/Component.h"

namespace Platform {

/// Fades and locks a whole subtree: `alpha` multiplies down the tree (with the groups above
/// unless `ignoreParentGroups`); a group that is not `interactable` makes every widget in it
/// inert; one that does not `blocksRaycasts` lets pointers pass through its widgets.
class CanvasGroup : public Component {
public:
    using ComponentKindOwner = CanvasGroup;
    static constexpr std::uint32_t kComponentKind = kKindCanvasGroup;
    std::uint32_t kinds() const override { return kKindCanvasGroup; }

    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The effective state for `object`: every enabled group from it up to its canvas.
    struct State {
        float alpha = 1;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State Of(const GameObject& object);
};

} // namespace Platform
