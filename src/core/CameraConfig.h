#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

namespace Platform {
class GameObject;
class Transform;
class VirtualCamera;
} // namespace Platform

namespace QuorvexAstronaut {
class CameraGuide;
}

namespace QuorvexAstronaut::NS_Core {

/// Puts the camera back where it started, with its starting framing, whenever a run is left.
class CameraConfig : public Platform::Component {
public:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    void ResetPosition();

    Platform::Transform* cameraGuideObject = nullptr;
    /// The virtual camera; its framing is the body's horizontal screen position.
    Platform::VirtualCamera* cm = nullptr;
    CameraGuide* guide = nullptr;
    Platform::GameObject* virtualCam = nullptr;

    Platform::Vector3 cameraGuideObjectPos;
    Platform::Vector3 startingPosVirtual;
    float screenXDampingDefault = 0.5f;
};

} // namespace QuorvexAstronaut::NS_Core
