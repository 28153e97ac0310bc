/*
 * Puts the menu bar back to its starting state on each enable: the listed menus are hidden, the
 * second is shown, and the achievements badge is set.
 */
#include "ui/MenuButtons.h"

#include "meta/AchievementController.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Singleton::AchievementController;

void MenuButtons::Awake() {
    rt = gameObject().GetComponent<Platform::RectTransform>();
    if (rt != nullptr) {
        defaultPos = rt->anchoredPosition();
    }
}

void MenuButtons::OnEnable() {
    ResetPosition();
    // Index 0 is the one that lets the badge show, so here the controller's flag alone decides.
    CheckAchievementNotification(0);
}

void MenuButtons::ResetPosition() {
    for (Platform::GameObject* menu : menusToOpen) {
        Platform::SetActive(menu, false);
    }
    // With fewer than two menus there is no index 1, and `previousOpenedMenu` keeps its old value.
    if (menusToOpen.size() < 2) {
        return;
    }
    Platform::SetActive(menusToOpen[1], true);
    previousOpenedMenu = menusToOpen[1];
}

void MenuButtons::CheckAchievementNotification(int index) {
    const AchievementController* achievements = AchievementController::controller;
    Platform::SetActive(achievementNotification,
                        index == 0 && achievements != nullptr && achievements->isNotificationEnabled);
}

void MenuButtons::OnClickMenuButton(int /*i*/) {}

} // namespace QuorvexAstronaut::NS_Core
