#pragma once

#include "platform/physics/Collider2D.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/spline/PathObject.h"

#include <array>
#include <vector>

namespace Platform {
class Camera;
class GameObject;
} // namespace Platform

namespace QuorvexAstronaut::NS_Player {
class ItemFunctioning;
}

namespace QuorvexAstronaut::NS_PlayerAssets {

/// The rocket power-up's missile. Its holder is switched on by the power-up; the rocket then flies
/// one of its paths (a new random one each launch, left fixed in the world) and, past the path's
/// end, destroys every destroyable object around the camera, slows the game for a moment and
/// releases the power-up's button.
class Rocket : public Platform::Component {
public:
    /// Where a used path goes back to under the holder.
    static constexpr float kPathRestX = 9.536f;

    void OnEnable() override;

    /// World units per second along the path (not slowed with the traps).
    float moveSpeed = 14;
    float dstTravelled = 0;
    /// Candidate paths, each on an object of its own: children of the holder while unused.
    std::vector<Platform::PathObject*> pathCreator;
    Platform::EndOfPath end = Platform::EndOfPath::Stop;
    int pathIndex = 0;
    bool rocketExploded = false;
    NS_Player::ItemFunctioning* itemFunctioning = nullptr;
    std::array<Platform::Collider2D*, 60> r{};
    /// Layers the explosion destroys on.
    int trapsAndBullets = 0;
    bool slowTimeOnExplode = true;
    Platform::Camera* mainCam = nullptr;

private:
    Platform::Routine Fly();
    /// True once the rocket has passed its path's end.
    bool CheckExplosion();
    void Explode();
};

} // namespace QuorvexAstronaut::NS_PlayerAssets
