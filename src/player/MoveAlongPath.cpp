/*
 * Builds a smooth path from scene transforms once, in Start, and hands it to a tween that carries
 * one object along it. CollectPoints fills the list before the positions are copied, so later
 * steps work on plain coordinates and the transforms may be hidden.
 */
#include "player/MoveAlongPath.h"

#include "platform/math/Random.h"
#include "platform/scene/GameObject.h"
#include "platform/spline/SplinePath.h"

#include <algorithm>

namespace QuorvexAstronaut::NS_Items {

void MoveAlongPath::Start() {
    speed += Platform::Random::Range(-speedRandomness, speedRandomness);
    if (getTransformsFromParent && parentTransform != nullptr) {
        points.clear();
        CollectPoints(*parentTransform);
    }
    std::vector<Platform::Vector3> path;
    // Index 0 is skipped even when `points` was filled by hand; null entries are passed over.
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i] != nullptr) {
            path.push_back(points[i]->position());
        }
    }
    if (reversePath) {
        std::reverse(path.begin(), path.end());
    }
    if (deactivateTransforms && parentTransform != nullptr) {
        parentTransform->gameObject().SetActive(false);
    }
    if (toAnimate == nullptr || path.empty()) {
        return;
    }
    if (randomizePath) {
        const Platform::Vector3 at = toAnimate->position();
        for (Platform::Vector3& p : path) {
            if (p != at) {
                p.x += Platform::Random::Range(randomizeMin.x, randomizeMax.x);
                p.y += Platform::Random::Range(randomizeMin.y, randomizeMax.y);
            }
        }
    }
    toAnimate->SetPosition(path.front());
    const Platform::SplinePath spline(std::move(path));
    // Guards the division below: 30 units at speed 6 take 5 seconds, while a speed of 0 leaves the
    // object on the first waypoint.
    if (speed <= 0 || spline.length() <= 0) {
        return;
    }
    Platform::Tween::MoveAlongPath(*toAnimate, spline, spline.length() / speed, true)
        .SetEase(ease)
        .SetLoops(loops, loopType)
        .SetDelay(startingTime);
}

void MoveAlongPath::CollectPoints(Platform::Transform& from) {
    points.push_back(&from);
    for (int i = 0; i < from.childCount(); ++i) {
        CollectPoints(*from.GetChild(i));
    }
}

} // namespace QuorvexAstronaut::NS_Items
