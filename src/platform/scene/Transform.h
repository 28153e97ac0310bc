#pragma once

#include "platform/math/Vector.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace Platform {

class GameObject;

/// Position, z rotation (degrees, counter-clockwise) and scale of a game object, relative to its
/// parent. World values compose the parents' (scale, then rotation, then translation); z adds up.
/// Children are kept in order; the transform does not own them (the scene owns every object).
class Transform {
public:
    explicit Transform(GameObject& object) : owner(&object) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner; }

    Vector3 localPosition() const { return localPos; }
    void SetLocalPosition(Vector3 value);
    float localRotation() const { return localRot; }
    void SetLocalRotation(float degrees);
    Vector3 localScale() const { return localScl; }
    void SetLocalScale(Vector3 value);

    Vector3 position() const;
    void SetPosition(Vector3 value);
    float rotation() const;
    void SetRotation(float degrees);
    /// Product of the scales up the hierarchy (component by component).
    Vector3 lossyScale() const;
    void SetPositionAndRotation(Vector3 position, float degrees);

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const;
    /// Unit vectors of the local x and y axes in world space.
    Vector3 right() const;
    Vector3 up() const;
    void Translate(Vector3 worldDelta);
    void Rotate(float degrees);

    Transform* parent() const { return parentTransform; }
    /// Moves this object under `newParent` (nullptr: a root of its scene). With
    /// `worldPositionStays` the world position, rotation and scale are kept. Changing parents can
    /// activate or deactivate the object in the hierarchy, with the usual hooks.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children.size()); }
    /// nullptr when `index` is out of range.
    Transform* GetChild(int index) const;
    /// A direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;

    /// Increases whenever any transform changes; lets the physics skip syncing an unchanged world.
    static std::uint64_t changeCount() { return globalChanges; }

private:
    friend class GameObject;
    friend class Scene;
    struct Affine;
    Affine WorldMatrix() const;
    void Changed() { ++globalChanges; }

    GameObject* owner;
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    Vector3 localPos;
    float localRot = 0;
    Vector3 localScl{1, 1, 1};

    static inline std::uint64_t globalChanges = 0;
};

} // namespace Platform
