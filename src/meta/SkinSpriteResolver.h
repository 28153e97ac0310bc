#pragma once

#include "platform/scene/Component.h"

#include <string>
#include <string_view>
#include <vector>

namespace Platform {
struct Sprite;
}

namespace QuorvexAstronaut::NS_Core {

class SkinSpriteLibrary;

/// One category of the astronaut's rig: while the rig's animator plays one of `states`, the rig's
/// sprite renderer shows this category's picture of the chosen label (the skin) instead of the
/// picture the animator put there. Sits on the object with the animator and the renderer; runs
/// after the animator each frame (LateUpdate), so the swap holds in every frame that is drawn.
class SkinSpriteResolver : public Platform::Component {
public:
    void LateUpdate() override;

    /// Chooses the picture and shows it at once when the animator is in one of `states`.
    void SetCategoryAndLabel(std::string_view categoryName, std::string_view labelName);
    const std::string& GetCategory() const { return category; }
    const std::string& GetLabel() const { return label; }
    /// The chosen picture; nullptr when the library has no such category and label.
    const Platform::Sprite* ResolvedSprite() const;
    /// The animator is in one of `states` (any state when the rig has no animator).
    bool CoversCurrentState() const;

    /// Non-owning; the scene keeps the library for as long as the rig.
    const SkinSpriteLibrary* spriteLibrary = nullptr;
    /// Animator state names drawn with this category's pictures.
    std::vector<std::string> states;

private:
    void Apply();

    std::string category;
    std::string label;
};

} // namespace QuorvexAstronaut::NS_Core
