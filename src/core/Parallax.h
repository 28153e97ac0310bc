#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Platform {
class Transform;
}

namespace QuorvexAstronaut {

/// A background layer that moves at a fraction of the camera's speed and jumps by one tile
/// length whenever the camera has left it behind, so it repeats without end. Its first child
/// holds the tiles side by side.
class Parallax : public Platform::Component {
public:
    void Start() override;
    void Update() override;

    Platform::Transform* cam = nullptr;
    /// 0: stays with the camera; 1: stands still in the world.
    float parallaxEffectValue = 0;

    float length = 0;
    float startPos = 0;
    float offset = 0;
    Platform::Vector2 posMove;
};

} // namespace QuorvexAstronaut
