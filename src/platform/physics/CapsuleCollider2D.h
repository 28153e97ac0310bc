#pragma once

#include "platform/physics/Collider2D.h"

#include <cstdint>

namespace Platform {

enum class CapsuleDirection2D : std::uint8_t { Vertical, Horizontal };

/// A rounded rectangle of `size` (local units) around the offset: along `direction` it is
/// `size` long, across it the ends are half circles of half the width. When the length is not
/// more than the width it is a circle of that width. Built from two circles and the box between
/// them, the box narrowed by Box2D's polygon skin so that its sides line up with the circles.
class CapsuleCollider2D final : public Collider2D {
public:
    Vector2 size() const { return capsuleSize; }
    void SetSize(Vector2 value);
    CapsuleDirection2D direction() const { return capsuleDirection; }
    void SetDirection(CapsuleDirection2D value);

protected:
    void BuildShapes(ShapeSink& sink, Vector2 scale) const override;

private:
    Vector2 capsuleSize{0.5f, 1};
    CapsuleDirection2D capsuleDirection = CapsuleDirection2D::Vertical;
};

} // namespace Platform
