#pragma once

#include "player/ActiveItem.h"

namespace QuorvexAstronaut::NS_Items {

/// The laser beam: destroys every destroyable it touches on screen (up to the right edge of the
/// view), for as long as the touch lasts. Enemy bullets it burns count for the laser achievement.
class LaserActive : public ActiveItem {
public:
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnTriggerStay2D(Platform::Collider2D& other) override;
    void OnTriggerExit2D(Platform::Collider2D& other) override;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;

    void CollisionConfig(Platform::GameObject& other) override;
};

} // namespace QuorvexAstronaut::NS_Items
