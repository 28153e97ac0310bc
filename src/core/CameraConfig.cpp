/*
 * Remembers the camera setup found in Start() and restores it on the quit-game event, which it
 * listens to while enabled. Each reference is optional, and a missing one just skips its part.
 */
#include "core/CameraConfig.h"

#include "core/CameraGuide.h"
#include "core/UIEvents.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"

namespace QuorvexAstronaut::NS_Core {

using NS_Events::UIEvents;

void CameraConfig::Start() {
    if (cameraGuideObject != nullptr) {
        cameraGuideObjectPos = cameraGuideObject->position();
    }
    if (guide != nullptr) {
        // This position is read from the guide, yet ResetPosition() applies it to the virtual
        // camera.
        startingPosVirtual = guide->transform().position();
    }
    if (cm != nullptr) {
        // Without a virtual camera the member keeps its initial 0.5.
        screenXDampingDefault = cm->body.screenX;
    }
}

void CameraConfig::OnEnable() { UIEvents::OnClickQuitGame.Add<&CameraConfig::ResetPosition>(this); }
void CameraConfig::OnDisable() { UIEvents::OnClickQuitGame.Remove<&CameraConfig::ResetPosition>(this); }

void CameraConfig::ResetPosition() {
    if (cameraGuideObject != nullptr) {
        cameraGuideObject->SetPosition(cameraGuideObjectPos);
    }
    if (cm != nullptr) {
        cm->body.screenX = screenXDampingDefault;
        cm->ForceCameraPosition(startingPosVirtual, 0);
    }
}

} // namespace QuorvexAstronaut::NS_Core
