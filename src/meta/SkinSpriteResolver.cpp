/*
 * Overrides the animator's picture with one looked up by category and label, both when the choice
 * changes and again in each LateUpdate.
 */
#include "meta/SkinSpriteResolver.h"

#include "meta/SkinSpriteLibrary.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace QuorvexAstronaut::NS_Core {

void SkinSpriteResolver::LateUpdate() {
    Apply();
}

void SkinSpriteResolver::SetCategoryAndLabel(std::string_view categoryName, std::string_view labelName) {
    category = categoryName;
    label = labelName;
    Apply();
}

const Platform::Sprite* SkinSpriteResolver::ResolvedSprite() const {
    return spriteLibrary != nullptr ? spriteLibrary->GetSprite(category, label) : nullptr;
}

bool SkinSpriteResolver::CoversCurrentState() const {
    const auto* animator = gameObject().GetComponent<Platform::Animator>();
    if (animator == nullptr || animator->controller() == nullptr) {
        return true;
    }
    const std::string& current = animator->currentStateName();
    // An empty `states` list matches nothing, so with a working animator this picture is never
    // shown.
    return std::find(states.begin(), states.end(), current) != states.end();
}

void SkinSpriteResolver::Apply() {
    const Platform::Sprite* sprite = ResolvedSprite();
    auto* renderer = gameObject().GetComponent<Platform::SpriteRenderer>();
    // If anything is missing or the state is not covered, the renderer keeps its current sprite
    // instead of being cleared.
    if (sprite == nullptr || renderer == nullptr || !CoversCurrentState()) {
        return;
    }
    renderer->sprite = sprite;
}

} // namespace QuorvexAstronaut::NS_Core
