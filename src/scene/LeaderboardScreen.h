#pragma once

namespace Platform {
class GameObject;
class RectTransform;
class Scene;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
class LeaderboardPanelsController;
}

namespace QuorvexAstronaut::Scene {

/// What the leaderboard screen is made of, for whoever shows it.
struct LeaderboardScreen {
    /// Fills the parent given to the builder; switching it on opens the screen on the league.
    Platform::GameObject& root;
    NS_Core::LeaderboardPanelsController& tabs;
};

/// Fills `parent` (a rectangle stretched over the room the screen may use) with the three boards
/// behind their tabs, in this order: the galaxy competition (the league, 102 prepared rows: the
/// top 100, a separator and the player's own row), the global board and the country board (202
/// rows each). Each board fetches its rows when its tab opens. The league tab heads its list
/// with the player's league badge and division.
///
/// `countryScreen` is the country settings' screen (switched off): the global and country tabs
/// then offer a change-country button, while the player may change country, that opens it, and
/// the boards come back once it is closed again. Null: no such button. The rows of every board
/// skip drawing while they are scrolled out of view.
LeaderboardScreen BuildLeaderboardPanel(Platform::Scene& scene, const Platform::UiBuilder& ui,
                                        Platform::RectTransform& parent, Platform::GameObject* countryScreen);

} // namespace QuorvexAstronaut::Scene
