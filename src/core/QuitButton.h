#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Button;
class GameObject;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core::NS_Buttons {

/// Leaves the run for the home screen.
class QuitButton : public Platform::Component {
public:
    /// Interactable again whenever it is shown.
    void OnEnable() override;
    void OnClickQuitButton();
    void AnalyticGameOverQuit();
    void AnalyticPauseQuit();

    Platform::Button* quitButton = nullptr;
};

/// Starts the run again: a quit, then a start one frame later, the run's music playing on.
class RestartButton : public Platform::Component {
public:
    void OnEnable() override;
    void OnClickRestarButton();
    void AnalyticsRestartOnGameOver();
    void AnalyticsRestartOnPause();

    Platform::Button* restartButton = nullptr;
};

/// Closes the game-over screen's leaderboard; the boards fetch again when next opened, since the
/// run that just ended may have moved the player.
class CloseLeaderboardGameOverButton : public Platform::Component {
public:
    void OnClickCloseLeaderboardGameOverButton();

    Platform::GameObject* leaderBoardParentGob = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core::NS_Buttons
