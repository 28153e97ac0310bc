#pragma once

#include "platform/scene/Engine.h"

#include <cstdint>
#include <vector>

namespace Platform {

class Camera;
class VirtualCamera;

/// Runs the engine's virtual cameras and drives the main camera from the live one. Created by the
/// first virtual camera that enables; it registers one after-late-update frame callback at
/// `kCameraOrder`: after the tweens (order 0), so a tweened target is framed in the frame it
/// moved, and before the trails and particles (order 100), which record where things are once the
/// camera has moved.
class CameraRigBrain : public EngineService {
public:
    static constexpr int kCameraOrder = 50;

    explicit CameraRigBrain(Engine& engine);
    CameraRigBrain(const CameraRigBrain&) = delete;
    CameraRigBrain& operator=(const CameraRigBrain&) = delete;
    ~CameraRigBrain() override;

    /// Enabled virtual cameras join and leave through these (their OnEnable and OnDisable).
    void Add(VirtualCamera& camera);
    void Remove(VirtualCamera& camera);

    /// The enabled virtual camera with the highest priority (the one enabled last on a tie), or
    /// nullptr.
    VirtualCamera* liveCamera() const;
    /// The camera the rig drives: the engine's main camera, or nullptr when there is none.
    Camera* outputCamera() const;
    /// Puts `camera`'s final pose on the main camera (keeping the main camera's z).
    void Apply(const VirtualCamera& camera, Camera& output) const;

    /// Updates every enabled virtual camera, then moves the main camera; the engine runs it once
    /// per frame.
    void Update();

    static CameraRigBrain& Of(Engine& engine) { return engine.Service<CameraRigBrain>(); }

private:
    Engine& engine;
    std::uint32_t callbackId = 0;
    /// In the order they were enabled.
    std::vector<VirtualCamera*> cameras;
    std::vector<VirtualCamera*> updating;
};

} // namespace Platform
