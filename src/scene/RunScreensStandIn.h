#pragma once

#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
}

namespace QuorvexAstronaut::Scene {

/// Stands in for the screens that are not built yet: switches between the home screen and the
/// run's counters on start and quit, and, as long as there is no continue or game-over screen,
/// ends a knocked-out run by raising the quit `endPause` real seconds after the knock-out's slow
/// motion has frozen the game.
class RunScreensStandIn : public Platform::Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    void OnStart();
    void OnQuit();
    void OnKnockOut();

    Platform::GameObject* homeScreen = nullptr;
    Platform::GameObject* runScreen = nullptr;
    float endPause = 1.5f;
    /// Real seconds the stand-in waits at most for the slow motion to freeze the game.
    static constexpr float kLongestSlowMotion = 4;

private:
    Platform::Routine EndRunAfterPause();
};

} // namespace QuorvexAstronaut::Scene
