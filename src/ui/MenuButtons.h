#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class GameObject;
class RectTransform;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// The main menu's button bar as a plain row: each time it is enabled it shows the second menu
/// of `menusToOpen` alone and sets the achievements badge.
class MenuButtons : public Platform::Component {
public:
    /// Takes its own rectangle and the anchored position it was built with.
    void Awake() override;
    void OnEnable() override;

    /// Hides every menu of `menusToOpen` and shows `menusToOpen[1]`, remembered as the one open;
    /// with fewer than two menus only the hiding.
    void ResetPosition();
    /// Shows `achievementNotification` exactly when `index` is 0 and some achievement waits to
    /// be claimed (the achievement controller's flag as it stands).
    void CheckAchievementNotification(int index);
    /// Bound to the buttons; the menus are switched by the tabs.
    void OnClickMenuButton(int i);

    const std::vector<float>& PositionsX() const { return positionsX; }
    Platform::RectTransform* MenuButtonsParent() const { return menuButtonsParent; }
    Platform::GameObject* PreviousOpenedMenu() const { return previousOpenedMenu; }
    const std::vector<Platform::GameObject*>& MenusToOpen() const { return menusToOpen; }

    std::vector<float> positionsX;
    Platform::RectTransform* menuButtonsParent = nullptr;
    Platform::GameObject* previousOpenedMenu = nullptr;
    /// Non-owning; entries may be null.
    std::vector<Platform::GameObject*> menusToOpen;
    Platform::GameObject* achievementNotification = nullptr;
    Platform::RectTransform* rt = nullptr;
    Platform::Vector2 defaultPos;
};

} // namespace QuorvexAstronaut::NS_Core
