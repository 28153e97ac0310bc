#pragma once

namespace Platform {
class GameObject;
class Scene;
class SpriteLibrary;
class Text;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
struct CanvasObjects;
class DailyRewardsHomeScreen;
class MenuPanels;
} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::Scene {

/// The menu's tabs, in the order of its bar (the analytics events name them by these numbers).
constexpr int kShipTab = 0;
constexpr int kAchievementsTab = 1;
constexpr int kDailyRewardsTab = 2;
constexpr int kLeaderboardsTab = 3;
constexpr int kStoreTab = 4;

/// What the main menu hands to the screens around it.
struct MainMenuScreen {
    NS_Core::MenuPanels& tabs;
    /// The settings window over the menu.
    Platform::GameObject& settings;
    /// The gem balance in the tab bar.
    Platform::Text& gems;
    /// The daily rewards tab; its content canvas is the menu's.
    NS_Core::DailyRewardsHomeScreen& dailyRewards;
};

/// The main menu on its own canvas: the tab bar (ship, achievements, daily rewards,
/// leaderboards, store) with the gem balance, the settings and the way back; one panel per tab;
/// the notice shown instead of a panel while the player is not signed in; the settings window.
/// `itemStack` is the run's row of power-up buttons that the settings can hide (may be null).
MainMenuScreen BuildMainMenu(Platform::Scene& scene, const Platform::UiBuilder& ui,
                             NS_Core::CanvasObjects& canvases, Platform::GameObject* itemStack,
                             int sortingOrder);

} // namespace QuorvexAstronaut::Scene
