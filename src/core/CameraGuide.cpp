/*
 * While enabled, this extension is registered with the virtual camera on its own object, and that
 * camera then calls it at each pipeline stage. Only the body stage changes the raw y.
 */
#include "core/CameraGuide.h"

#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut {

void CameraGuide::OnEnable() {
    if (auto* camera = gameObject().GetComponent<Platform::VirtualCamera>()) {
        camera->AddExtension(*this);
    }
}

void CameraGuide::OnDisable() {
    // This uses the attached camera instead of searching the object again, and does nothing when
    // there is none.
    if (Platform::VirtualCamera* camera = attachedCamera()) {
        camera->RemoveExtension(*this);
    }
}

void CameraGuide::PostPipelineStageCallback(Platform::VirtualCamera&, Stage stage, Platform::CameraState& state,
                                            float) {
    if (stage == Stage::Body) {
        state.rawPosition.y = m_YPosition;
    }
}

} // namespace QuorvexAstronaut
