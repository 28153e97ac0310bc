#pragma once

#include "platform/math/Vector.h"
#include "traps/TrapObject.h"

namespace Platform {
class PolygonCollider2D;
}

namespace QuorvexAstronaut::NS_Traps {

/// A rock on the ground or in the air, or a rotating obstacle that physics may push and turn. It
/// sits on the first child of its pooled copy and hides that copy once it is left behind.
/// It cannot be destroyed; a player bullet that touches it is spent.
class StaticTrap : public TrapObject {
public:
    void Start() override;
    void OnTriggerEnter2D(Platform::Collider2D& other) override;
    void OnCollisionEnter2D(const Platform::Collision2D& collision) override;
    /// A plain obstacle comes back at scale 1, frozen, unrotated; a rotating one at a random
    /// scale and whole-degree angle, free to move.
    void OnObjectReuse() override;

    Platform::PolygonCollider2D* polyCollider2D = nullptr;
    float minScale = 1;
    float maxScale = 1;
    Platform::Vector2 spritePivotBKP;

protected:
    void MoveStep() override;

private:
    void OnPlayerContact(Platform::Collider2D& other);
};

} // namespace QuorvexAstronaut::NS_Traps
