#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Text;
}

namespace QuorvexAstronaut::NS_Core {

/// The player's totals in the menu: stars collected, the gem balance and the best distance in
/// meters with one decimal. Filled each time it is enabled.
class ProfilePanel : public Platform::Component {
public:
    void OnEnable() override;

    /// Writes the run controller's totals into the three texts; nothing without a run controller.
    void ConfigFields();

    Platform::Text* starsCollected = nullptr;
    Platform::Text* honorPointsCollected = nullptr;
    Platform::Text* metersPassed = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
