#pragma once

namespace Platform {
class GameObject;
class RectTransform;
class Scene;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
class AchievementPanel;
}

namespace QuorvexAstronaut::Scene {

/// What the achievements tab is made of, for the menu that holds it.
struct AchievementsScreen {
    /// Its cards are made the first time the tab is shown. The menu sets the badge
    /// (`achievementNotificationImage`) and the gem balance fields.
    NS_Core::AchievementPanel& panel;
    /// The claim pop-up's canvas, built switched off; a claim shows it.
    Platform::GameObject& popUp;
};

/// Fills `parent` (a rectangle stretched over the menu's content area) with the scrolling list of
/// achievement cards, and builds the claim pop-up on a canvas of its own in `popUpSortingOrder`,
/// over the whole screen. `ui`'s theme must outlive the scene: the card template keeps it.
AchievementsScreen BuildAchievementsPanel(Platform::Scene& scene, const Platform::UiBuilder& ui,
                                          Platform::RectTransform& parent, int popUpSortingOrder);

} // namespace QuorvexAstronaut::Scene
