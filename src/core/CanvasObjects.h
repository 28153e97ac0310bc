#pragma once

namespace Platform {
class GameObject;
}

namespace QuorvexAstronaut::NS_Core {

/// The screens of the game scene and the parts of the run screen that switch on their own. Each
/// is a scene object set by the scene; any may be left empty.
struct CanvasObjects {
    Platform::GameObject* homeCanvas = nullptr;
    Platform::GameObject* gameOverCanvas = nullptr;
    Platform::GameObject* gameCanvas = nullptr;
    /// The run's counters (distance, stars, gems), inside the run screen.
    Platform::GameObject* gameCanvasStats = nullptr;
    Platform::GameObject* mainMenuCanvas = nullptr;
    /// The main menu's button bar.
    Platform::GameObject* menuButtons = nullptr;
    Platform::GameObject* backStoryCanvas = nullptr;
    /// The loading and sign-in screen.
    Platform::GameObject* loadingCanvas = nullptr;
    /// The continue screen offering an advertisement, and the one without it.
    Platform::GameObject* continueCanvas = nullptr;
    Platform::GameObject* continueCanvasNoAds = nullptr;
    /// The power-up buttons of the run.
    Platform::GameObject* itemButtons = nullptr;
    Platform::GameObject* pauseButton = nullptr;
    Platform::GameObject* starHuntCanvas = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
