#pragma once

namespace Platform {
class RectTransform;
class SpriteLibrary;
} // namespace Platform

namespace QuorvexAstronaut::NS_Player {
class ItemFunctioning;
}

namespace QuorvexAstronaut::Scene {

/// Builds the item stack in the bottom-right corner of the run screen, inside the safe area: a
/// row of six round buttons, left to right fire barrage, shield, laser, matrix, rocket and
/// magnet, each with its badge, a radial timer ring that drains while the power-up runs, a
/// charge count, four slot pips and the key that presses it ("1".."6") under it. Fills the six
/// entries of `items` with the widgets and shows them in their empty state. A click spends a
/// charge through `items`; the magnet runs when it is picked up, so its button is an indicator
/// that never takes a press and lets touches through. Only the buttons themselves take
/// pointers. `runRoot` is the run canvas's root; `items` and `sprites` must outlive the widgets.
/// Returns the row that holds the six buttons, which the stack's show/hide setting switches.
Platform::RectTransform& BuildItemStack(Platform::RectTransform& runRoot, NS_Player::ItemFunctioning& items,
                    Platform::SpriteLibrary& sprites);

} // namespace QuorvexAstronaut::Scene
