#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Platform {

/// An orthographic camera looking down -z at its object's position. The visible height is twice
/// `orthographicSize` world units; the visible width follows the screen's aspect. Screen
/// coordinates are pixels of the drawable with the origin at the bottom left, like touches.
class Camera : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;

    float orthographicSize = 5;
    /// Depth range drawn, in world units in front of the camera (along +z): objects nearer than
    /// `nearClipPlane` (behind the camera, say) or further than `farClipPlane` are not drawn.
    float nearClipPlane = 0;
    float farClipPlane = 1000;
    Color backgroundColor = Color::FromHex(0x080A1CFF);

    float aspect() const;
    /// Screen pixels to a world point (z of the result: the camera's z + `screen.z`).
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Drawable pixels per world unit.
    float pixelsPerUnit() const;

    /// The first enabled camera of the current engine, or nullptr.
    static Camera* main();
};

} // namespace Platform
