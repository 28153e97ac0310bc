#pragma once

namespace Platform {
class Scene;
}

namespace App {

/// The interface kit's showcase over the deep-space backdrop: every widget in the game's theme,
/// each with a label saying what it shows; one button held pressed and one locked, so every
/// state is on screen at once. Arrow keys move the selection, Enter presses.
void BuildUiDemo(Platform::Scene& scene);

} // namespace App
