#pragma once

#include "platform/math/Vector.h"

namespace Platform {
class GameObject;
class Transform;
} // namespace Platform

namespace QuorvexAstronaut::NS_Core {

class IPoolObject;

/// One pooled copy and its reuse hook. The scene owns the copy; this only points at it.
class ObjectInstance {
public:
    /// Switches the copy off and finds its reuse hook: on the copy itself, else on its first
    /// child.
    explicit ObjectInstance(Platform::GameObject& object);

    /// Hands the copy out at a world position and z rotation (degrees): switched on, placed, and
    /// reset through its hook. A meteor shower (a name holding "shower" in any case) instead
    /// comes on with each of its direct children and gets no reset call: its meteors reset
    /// themselves when they are switched on.
    void Reuse(Platform::Vector3 position, float rotation);
    void SetParent(Platform::Transform& parent);

    Platform::GameObject* gob = nullptr;
    Platform::Transform* transform = nullptr;
    bool hasPoolObjectComponenet = false;
    IPoolObject* poolObjectScript = nullptr;
};

} // namespace QuorvexAstronaut::NS_Core
