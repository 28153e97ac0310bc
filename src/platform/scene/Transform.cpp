/*
 * Stores position, rotation and scale relative to the parent and works out world values on request
 * by walking up the parent chain. World setters convert into the parent's space and then use the
 * local setters, which end in Changed. Points go through the full matrix, while rotation and
 * lossyScale are plain sums and products along the chain, so they can differ from the matrix when
 * a rotated child has an unevenly scaled parent. SetParent and SetSiblingIndex keep the parent
 * pointer and the parent's ordered child list in agreement.
 */
#include "platform/scene/Transform.h"

#include "platform/math/Mathf.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {
constexpr float kDegToRad = Mathf::Deg2Rad;
} // namespace

/// 2-D affine map: world = M * local + t, with z carried separately.
struct Transform::Affine {
    float a = 1, b = 0, c = 0, d = 1; // column-major 2x2: x' = a*x + c*y, y' = b*x + d*y
    float tx = 0, ty = 0, tz = 0;
    float zScale = 1;

    Vector3 Apply(Vector3 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty, p.z * zScale + tz}; }
    Vector3 ApplyDirection(Vector3 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y, v.z * zScale}; }
    // The result applies `local` first and this map second. With scale 2 and tx 10 here and a
    // local tx of 3, the combined tx is 2 * 3 + 10 = 16.
    Affine Then(const Affine& local) const {
        Affine r;
        r.a = a * local.a + c * local.b;
        r.b = b * local.a + d * local.b;
        r.c = a * local.c + c * local.d;
        r.d = b * local.c + d * local.d;
        const Vector3 t = Apply({local.tx, local.ty, local.tz});
        r.tx = t.x;
        r.ty = t.y;
        r.tz = t.z;
        r.zScale = zScale * local.zScale;
        return r;
    }
    Vector3 Invert(Vector3 p) const {
        const float det = a * d - b * c;
        // A map flattened by a zero x or y scale has no inverse; the origin is returned instead of
        // dividing by almost zero.
        if (std::fabs(det) < 1e-12f) {
            return {0, 0, 0};
        }
        const float x = p.x - tx;
        const float y = p.y - ty;
        // z is outside the 2x2 part, so its zero scale is tested separately.
        const float z = zScale != 0 ? (p.z - tz) / zScale : 0;
        return {(d * x - c * y) / det, (-b * x + a * y) / det, z};
    }
};

Transform::Affine Transform::WorldMatrix() const {
    const float radians = localRot * kDegToRad;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    Affine local;
    // Scale acts first, then rotation, then the offset. At 90 degrees with scale (2, 3), a and d
    // are about 0, b is 2 and c is -3, so the point (1, 0) turns to (0, 2) before the offset.
    local.a = cs * localScl.x;
    local.b = sn * localScl.x;
    local.c = -sn * localScl.y;
    local.d = cs * localScl.y;
    local.tx = localPos.x;
    local.ty = localPos.y;
    local.tz = localPos.z;
    local.zScale = localScl.z;
    // Recurses to the root on each call, so the cost grows with depth.
    return parentTransform != nullptr ? parentTransform->WorldMatrix().Then(local) : local;
}

void Transform::SetLocalPosition(Vector3 value) {
    localPos = value;
    Changed();
}

void Transform::SetLocalRotation(float degrees) {
    localRot = degrees;
    Changed();
}

void Transform::SetLocalScale(Vector3 value) {
    localScl = value;
    Changed();
}

Vector3 Transform::position() const {
    // localPos is a point in the parent's space, so the parent's map alone gives the world
    // position.
    return parentTransform != nullptr ? parentTransform->TransformPoint(localPos) : localPos;
}

void Transform::SetPosition(Vector3 value) {
    // When the parent's map cannot be inverted, the local position becomes the origin.
    SetLocalPosition(parentTransform != nullptr ? parentTransform->InverseTransformPoint(value) : value);
}

float Transform::rotation() const {
    float total = localRot;
    for (const Transform* t = parentTransform; t != nullptr; t = t->parentTransform) {
        // The sum is not wrapped: 270 on the parent and 180 here give 450.
        total += t->localRot;
    }
    return total;
}

void Transform::SetRotation(float degrees) {
    // For a world angle of 90 under a parent at 30, the local angle becomes 60.
    SetLocalRotation(parentTransform != nullptr ? degrees - parentTransform->rotation() : degrees);
}

Vector3 Transform::lossyScale() const {
    Vector3 scale = localScl;
    for (const Transform* t = parentTransform; t != nullptr; t = t->parentTransform) {
        // Multiplies axis by axis and ignores rotation: a child turned 90 degrees under a parent
        // of scale (2, 1) still reports 2 on x.
        scale = {scale.x * t->localScl.x, scale.y * t->localScl.y, scale.z * t->localScl.z};
    }
    return scale;
}

void Transform::SetPositionAndRotation(Vector3 worldPosition, float degrees) {
    SetPosition(worldPosition);
    SetRotation(degrees);
}

Vector3 Transform::TransformPoint(Vector3 local) const { return WorldMatrix().Apply(local); }
Vector3 Transform::InverseTransformPoint(Vector3 world) const { return WorldMatrix().Invert(world); }
Vector3 Transform::TransformDirection(Vector3 local) const {
    // Uses rotation only, so scale and position do not affect a direction, and unit vectors keep
    // their length.
    const float radians = rotation() * kDegToRad;
    const float cs = std::cos(radians);
    const float sn = std::sin(radians);
    return {cs * local.x - sn * local.y, sn * local.x + cs * local.y, local.z};
}
Vector3 Transform::right() const { return TransformDirection({1, 0, 0}); }
Vector3 Transform::up() const { return TransformDirection({0, 1, 0}); }

void Transform::Translate(Vector3 worldDelta) { SetPosition(position() + worldDelta); }
void Transform::Rotate(float degrees) { SetLocalRotation(localRot + degrees); }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    // Refuses a parent from the object's own subtree, which would close a loop and make the walks
    // up the chain endless.
    if (newParent == parentTransform || newParent == this || (newParent != nullptr && newParent->IsChildOf(*this))) {
        return;
    }
    // Read before relinking, since these values derive from the old parent.
    const Vector3 worldPosition = position();
    const float worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    if (parentTransform != nullptr) {
        auto& siblings = parentTransform->children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    }
    parentTransform = newParent;
    if (newParent != nullptr) {
        newParent->children.push_back(this);
    }
    if (worldPositionStays) {
        // Runs after relinking, because the setters convert through the new parent.
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const Vector3 parentScale = newParent != nullptr ? newParent->lossyScale() : Vector3{1, 1, 1};
        // A world scale of 6 under a parent scale of 2 gives 3 locally; under 0 it stays 6.
        auto divide = [](float v, float by) { return by != 0 ? v / by : v; };
        SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                       divide(worldScale.z, parentScale.z)});
    }
    // Needed even when the local values are kept, as the new parent alone can move the object in
    // the world.
    Changed();
    // Comes last, so hooks fired by the new parent's active state see the final placement.
    owner->RefreshHierarchyState();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parentTransform != nullptr) {
        t = t->parentTransform;
    }
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    const std::size_t slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (Transform* child : children) {
        if (child->gameObject().name() == head) {
            if (slash == std::string_view::npos) {
                return child;
            }
            // Goes on to the next child of the same name if this one lacks the rest: for "a/b", a
            // second "a" is tried when the first has no "b". Inactive children match too.
            if (Transform* found = child->Find(path.substr(slash + 1))) {
                return found;
            }
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (parentTransform == nullptr) {
        // A root reports 0, the same as a first child.
        return 0;
    }
    const auto& siblings = parentTransform->children;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (parentTransform == nullptr) {
        return;
    }
    auto& siblings = parentTransform->children;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    // Clamped after the removal, so among four siblings an index of 9 becomes 3, the end of the
    // shortened list.
    const int clamped = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + clamped, this);
    Changed();
}

void Transform::SetAsLastSibling() {
    if (parentTransform != nullptr) {
        // One past the last valid index; the clamp in SetSiblingIndex turns it into the end.
        SetSiblingIndex(static_cast<int>(parentTransform->children.size()));
    }
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t != nullptr; t = t->parentTransform) {
        if (t == &other) {
            return true;
        }
    }
    return false;
}

} // namespace Platform
