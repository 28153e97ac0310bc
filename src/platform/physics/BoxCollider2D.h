#pragma once

#include "platform/physics/Collider2D.h"

namespace Platform {

/// A rectangle of `size` (local units) centred on the offset, turned with the object.
class BoxCollider2D final : public Collider2D {
public:
    Vector2 size() const { return boxSize; }
    void SetSize(Vector2 value);

protected:
    void BuildShapes(ShapeSink& sink, Vector2 scale) const override;

private:
    Vector2 boxSize{1, 1};
};

} // namespace Platform
