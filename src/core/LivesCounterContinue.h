#pragma once

#include "platform/scene/Component.h"

#include <vector>

namespace Platform {
class Image;
}

namespace QuorvexAstronaut::NS_Core {

/// The hearts of the continue screen: one fewer full heart on each continue screen of a run.
class LivesCounterContinue : public Platform::Component {
public:
    void OnEnable() override;

    std::vector<Platform::Image*> livesImages;
};

} // namespace QuorvexAstronaut::NS_Core
