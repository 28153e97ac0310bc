#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
class Text;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

/// The game-over screen's account of the run: its distance, stars and gems, the best distance,
/// and a mark when the run set a new best. Read when the screen appears.
class GameOverStats : public Platform::Component {
public:
    void OnEnable() override;

    Platform::Text* metersText = nullptr;
    Platform::Text* starsText = nullptr;
    Platform::Text* gemsText = nullptr;
    Platform::Text* bestText = nullptr;
    /// Shown only when the run's distance is the best one.
    Platform::GameObject* newBestMark = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
