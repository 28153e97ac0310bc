#pragma once

#include "platform/render/VirtualCamera.h"
#include "platform/scene/Component.h"

namespace QuorvexAstronaut {

/// Keeps the camera at one height: after the body stage of every camera update the raw y
/// becomes `m_YPosition`. Attaches to the virtual camera on its own object.
class CameraGuide : public Platform::Component, public Platform::CameraExtension {
public:
    void OnEnable() override;
    void OnDisable() override;
    void PostPipelineStageCallback(Platform::VirtualCamera& camera, Stage stage, Platform::CameraState& state,
                                   float deltaTime) override;

    float m_YPosition = 0;
};

} // namespace QuorvexAstronaut
