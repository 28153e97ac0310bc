#include "platform/render/CameraRigBrain.h"

#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/VirtualCamera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"

#include <algorithm>

namespace Platform {

CameraRigBrain::CameraRigBrain(Engine& owner) : engine(owner) {
    callbackId = engine.AddFrameCallback(
        FramePhase::AfterLateUpdate, [this] { Update(); }, kCameraOrder);
}

CameraRigBrain::~CameraRigBrain() {
    engine.RemoveFrameCallback(callbackId);
}

void CameraRigBrain::Add(VirtualCamera& camera) {
    Remove(camera);
    cameras.push_back(&camera);
}

void CameraRigBrain::Remove(VirtualCamera& camera) {
    std::erase(cameras, &camera);
}

VirtualCamera* CameraRigBrain::liveCamera() const {
    VirtualCamera* live = nullptr;
    for (VirtualCamera* camera : cameras) {
        if (live == nullptr || camera->priority >= live->priority) {
            live = camera;
        }
    }
    return live;
}

Camera* CameraRigBrain::outputCamera() const {
    // Looking the render world up without creating it: a headless engine that never drew has no
    // camera, and the rig then has nothing to drive.
    const RenderWorld* world = engine.FindService<RenderWorld>();
    return world != nullptr ? world->mainCamera() : nullptr;
}

void CameraRigBrain::Apply(const VirtualCamera& camera, Camera& output) const {
    Transform& target = output.transform();
    const Vector3 pose = camera.state().FinalPosition();
    const Vector3 position{pose.x, pose.y, target.position().z};
    const float rotation = camera.state().rotation;
    // Writing an unchanged pose would still count as a transform change for the physics sync.
    if (target.position() != position || target.rotation() != rotation) {
        target.SetPositionAndRotation(position, rotation);
    }
}

void CameraRigBrain::Update() {
    Camera* output = outputCamera();
    if (output == nullptr || cameras.empty()) {
        return;
    }
    // An extension may switch a virtual camera off mid-update; walk a copy and skip the ones gone.
    updating = cameras;
    const float deltaTime = Time::deltaTime();
    for (VirtualCamera* camera : updating) {
        if (std::find(cameras.begin(), cameras.end(), camera) != cameras.end()) {
            camera->UpdateCameraState(*output, deltaTime);
        }
    }
    updating.clear();
    if (const VirtualCamera* live = liveCamera()) {
        Apply(*live, *output);
    }
}

} // namespace Platform
