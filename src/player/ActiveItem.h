#pragma once

#include "platform/scene/Component.h"

namespace Platform {
class Camera;
class GameObject;
} // namespace Platform

namespace QuorvexAstronaut::NS_Items {

/// Base of the running power-ups' visuals around the player that act on what they touch (the
/// shield, the laser beam). Trigger and collision entries both hand the other object to
/// `CollisionConfig`.
class ActiveItem : public Platform::Component {
public:
    void Awake() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;

    /// What touching `other` does.
    virtual void CollisionConfig(Platform::GameObject& other) = 0;

    Platform::Camera* mainCam = nullptr;
    int damage = 0;

protected:
    float CameraX() const;
    /// Half the visible width, in world units.
    static float ScreenWidthHalf();
    /// Shakes the camera the way a power-up's kill does.
    static void ShakeCamera();
    static void CheckAchievement(int id);
};

} // namespace QuorvexAstronaut::NS_Items
