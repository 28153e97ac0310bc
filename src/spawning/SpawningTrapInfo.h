#pragma once

#include "platform/math/Vector.h"

namespace Platform {
class ObjectTemplate;
}

namespace QuorvexAstronaut::NS_Traps {

/// One drawn trap. The draws fill `trapObject` only; the template belongs to the trap registry.
struct SpawningTrapInfo {
    float colliderSize = 0;
    Platform::Vector2 position;
    const Platform::ObjectTemplate* trapObject = nullptr;
};

} // namespace QuorvexAstronaut::NS_Traps
