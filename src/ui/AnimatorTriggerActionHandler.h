#pragma once

#include "platform/scene/Component.h"

#include <functional>
#include <vector>

namespace QuorvexAstronaut::NS_Core {

/// Lets an animation event run a list of actions set up with the scene.
class AnimatorTriggerActionHandler : public Platform::Component {
public:
    /// Runs every action of `actionsToTrigger` in order; empty entries are skipped.
    void ActionsToTrigger();

    std::vector<std::function<void()>> actionsToTrigger;
};

} // namespace QuorvexAstronaut::NS_Core
