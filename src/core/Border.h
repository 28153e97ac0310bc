#pragma once

#include "platform/math/Vector.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"

namespace Platform {
class Camera;
}

namespace QuorvexAstronaut::NS_Core {

enum BorderType { up = 0, down = 1 };

/// The top or bottom edge of the play field. Each time it is switched on it slides in from three
/// units beyond the screen edge to half a unit beyond it.
class Border : public Platform::Component {
public:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Puts the border at world y = (half the visible height + 1.5) × `multiplier`, keeping x.
    void PositionBorder(int multiplier);
    void SetMovingPos(float x, float y) { movingPos = {x, y}; }

    BorderType borderType = up;
    float gradientOffset = 0;
    /// World units per second of the slide (per physics step length).
    float borderActivationSpeed = 0;
    Platform::Vector2 movingPos;
    Platform::Camera* mainCam = nullptr;

private:
    Platform::Routine SlideIn();
    static float HalfHeight();
};

} // namespace QuorvexAstronaut::NS_Core
