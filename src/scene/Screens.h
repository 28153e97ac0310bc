#pragma once

#include "scene/SceneTuning.h"

namespace Platform {
class Scene;
}

namespace QuorvexAstronaut::NS_Core::NS_Singleton {
class GameController;
}

namespace QuorvexAstronaut::NS_Player {
class ItemFunctioning;
}

namespace QuorvexAstronaut::Scene {

/// What the screens are built around.
struct ScreensInput {
    NS_Core::NS_Singleton::GameController& game;
    /// The astronaut's power-ups, whose buttons the run screen shows; may be null.
    NS_Player::ItemFunctioning* items = nullptr;
    const ScreensTuning& tuning;
    /// Hearts of the continue screen: one per continue a run allows.
    int hearts = 3;
};

/// Every screen of the game scene and the controller that switches them: the loading screen with
/// the splash, the back story, home, the run with its pause screen and safe countdown, the two
/// continue screens, game over, the main menu with the settings, and the tutorial overlays.
void BuildScreens(Platform::Scene& scene, const ScreensInput& input);

} // namespace QuorvexAstronaut::Scene
