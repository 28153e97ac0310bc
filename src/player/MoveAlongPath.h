#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

#include <vector>

namespace Platform {
class Transform;
}

namespace QuorvexAstronaut::NS_Items {

/// Backdrop motion: in Start, sends `toAnimate` along a smooth path through waypoints, facing the
/// way it travels, at `speed` world units per second. The waypoints are the transforms under
/// `parentTransform` (or `points` as set), the first of them, the parent, left out.
class MoveAlongPath : public Platform::Component {
public:
    void Start() override;

    /// World units per second; varied once by up to `speedRandomness` either way.
    float speed = 6;
    float speedRandomness = 0;
    /// Fill `points` from `parentTransform` and everything under it, parent first.
    bool getTransformsFromParent = true;
    Platform::Transform* parentTransform = nullptr;
    Platform::Transform* toAnimate = nullptr;
    /// Run from the last waypoint back to the first.
    bool reversePath = false;
    /// Shift each waypoint (except one where `toAnimate` already is) by a random offset per axis
    /// in [`randomizeMin`, `randomizeMax`].
    bool randomizePath = false;
    Platform::Vector2 randomizeMin;
    Platform::Vector2 randomizeMax;
    /// Hide the waypoints' parent once they are read.
    bool deactivateTransforms = true;
    /// Seconds of game time before the motion begins.
    float startingTime = 0;
    Platform::Ease ease = Platform::Ease::Linear;
    /// Cycles of the motion (-1: forever) and how they repeat.
    int loops = -1;
    Platform::LoopType loopType = Platform::LoopType::Restart;
    /// The waypoint transforms; the first one is not travelled.
    std::vector<Platform::Transform*> points;

private:
    void CollectPoints(Platform::Transform& from);
};

} // namespace QuorvexAstronaut::NS_Items
