#pragma once

#include "traps/DestroyableTrap.h"

namespace Platform {
class PolygonCollider2D;
}

namespace QuorvexAstronaut::NS_Traps {

/// The flying saucer: it holds its x and bobs between the heights of its waypoints (the children
/// of `positionsParent`). It has no collider until it is within half a screen beyond the right
/// edge, so shots cannot reach it before. It sits on the first child of its pooled copy, beside
/// its waypoints, and hides the whole copy.
class UFO_Trap : public DestroyableTrap {
public:
    void OnObjectReuse() override;

    Platform::PolygonCollider2D* polygonCollider2D = nullptr;

protected:
    const Rules& DestroyRules() const override;
    void KnockOutEffects() override;
    void BeforeDeath(bool deathByItem) override;
    void MoveStep() override;

private:
    Platform::Routine Fly();

    std::size_t nextPoint = 1;
    Platform::RoutineHandle flight;
};

} // namespace QuorvexAstronaut::NS_Traps
