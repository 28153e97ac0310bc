#pragma once

namespace Platform {
class Canvas;
class GameObject;
class RectTransform;
class Scene;
class Text;
class UiBuilder;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {
class ClaimPrizeStarHunt;
class StarHuntBackLeaderboard;
class StarHuntButton;
class StarHuntCanvas;
} // namespace QuorvexAstronaut::NS_Core

namespace QuorvexAstronaut::Scene {

/// What the star hunt's event screen is made of.
struct StarHuntScreen {
    /// The screen's own canvas, switched off; switching it on configures it from the hunt's state.
    Platform::Canvas& canvas;
    NS_Core::StarHuntCanvas& screen;
    NS_Core::StarHuntBackLeaderboard& board;
    NS_Core::ClaimPrizeStarHunt& prize;
    /// The countdown label, for the controller's `timersToUpdate`.
    Platform::Text& countdown;
};

/// The event screen on a canvas of its own (`sortingOrder` above the home screen): the player's
/// standing and the countdown at the left, the hunt's board (100 rows, a separator and the
/// player's own row) at the right, a back button home, the coming-soon panel of an ended hunt
/// without a prize and the prize panel of one with a prize.
StarHuntScreen BuildStarHuntScreen(Platform::Scene& scene, const Platform::UiBuilder& ui, int sortingOrder);

/// What the home screen's star hunt button is made of.
struct StarHuntHomeButton {
    /// Fills the parent given to the builder.
    Platform::GameObject& root;
    NS_Core::StarHuntButton& button;
    /// The countdown label, for the controller's `timersToUpdate`.
    Platform::Text& countdown;
};

/// Fills `parent` (about 560x300 reference pixels) with the event button: the hunt's title, the
/// player's name, rank and hunt score and the countdown while it runs, a dot when the rank
/// improved or a prize waits, and the no-connection, starting-soon and prize panels in its place
/// for the other states. `board` is the event screen's board, refreshed with the button; may be
/// null.
StarHuntHomeButton BuildStarHuntHomeButton(Platform::Scene& scene, const Platform::UiBuilder& ui,
                                           Platform::RectTransform& parent,
                                           NS_Core::StarHuntBackLeaderboard* board);

} // namespace QuorvexAstronaut::Scene
