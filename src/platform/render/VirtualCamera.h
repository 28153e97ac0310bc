#pragma once

#include "platform/math/Vector.h"
#include "platform/scene/Component.h"

#include <array>
#include <vector>

namespace Platform {

class Camera;
class VirtualCamera;

/// The steps of one virtual-camera update, in the order they run.
enum class CameraStage { Body, Noise, Finalize };

/// The pose a virtual camera is building during its update. World units; rotation in degrees,
/// counter-clockwise.
struct CameraState {
    /// Where the body put the camera. It becomes the virtual camera's own position and the start
    /// of the next update, so an extension that changes it after the body stage changes the rig.
    Vector3 rawPosition;
    /// Added on top of `rawPosition` for the final pose only (the noise writes here), never fed
    /// back into the next update.
    Vector3 positionCorrection;
    float rotation = 0;

    Vector3 FinalPosition() const { return rawPosition + positionCorrection; }
};

/// Something that adjusts a virtual camera's pose after each stage of its update. A game
/// component usually derives from both `Component` and this, and attaches itself in OnEnable
/// (`AddExtension`) and detaches in OnDisable. Either side may be destroyed first: each detaches
/// from the other.
class CameraExtension {
public:
    using Stage = CameraStage;

    CameraExtension() = default;
    CameraExtension(const CameraExtension&) = delete;
    CameraExtension& operator=(const CameraExtension&) = delete;
    virtual ~CameraExtension();

    /// Called after each stage of every update of the attached camera, during the camera phase of
    /// the frame. `deltaTime` is the frame's game time. It may change `state` freely and may
    /// detach itself, but must not destroy the camera.
    virtual void PostPipelineStageCallback(VirtualCamera& camera, Stage stage, CameraState& state,
                                           float deltaTime) = 0;

    VirtualCamera* attachedCamera() const { return attached; }

private:
    friend class VirtualCamera;
    VirtualCamera* attached = nullptr;
};

/// Framing follow: keeps the follow target at a point of the screen. Screen fractions run from 0
/// (left, bottom) to 1 (right, top) and are clamped to that range.
struct FramingTransposer {
    /// Where on screen the target sits; 0.5 is the centre.
    float screenX = 0.5f;
    float screenY = 0.5f;
    /// Seconds to cover 99% of the way to the framing (exponential, so it does not depend on the
    /// frame rate); 0 follows at once.
    float xDamping = 1;
    float yDamping = 1;
    /// A box around the screen point, as a fraction of the screen's width and height, inside
    /// which the target moves without moving the camera; outside it the camera moves just enough
    /// to bring the target back to the box's edge.
    float deadZoneWidth = 0;
    float deadZoneHeight = 0;
};

/// Camera shake: a smooth, seeded wobble added to the final position. Each axis stays within
/// ±amplitudeGain × `VirtualCamera::kNoiseBaseAmplitude` world units. It runs on game time, so it
/// holds still while the time scale is 0.
struct CameraNoise {
    float amplitudeGain = 0;
    /// Speeds the wobble up or down; 1 is the base rhythm (octaves of about 3, 8 and 15 Hz).
    float frequencyGain = 1;
};

/// A camera pose that drives the main `Camera` while it is the live one: the enabled virtual camera
/// with the highest `priority` (on a tie, the one enabled last). Every enabled virtual camera
/// updates once per frame, after LateUpdate and the tweens (`CameraRigBrain::kCameraOrder`), so it
/// sees where its target ended up this frame: body, noise, finalize, each followed by the
/// extensions. Its own transform holds the raw pose; the main camera's transform gets the final
/// x, y and rotation and keeps its own z. Switching the live camera cuts, without a blend.
///
/// Without a main camera nothing updates. Without a follow target the body keeps the camera
/// where it is. The first update after enabling frames the target at once, without damping.
class VirtualCamera : public Component {
public:
    static constexpr float kNoiseBaseAmplitude = 0.1f;

    VirtualCamera();
    ~VirtualCamera() override;

    void OnEnable() override;
    void OnDisable() override;

    /// Moves the camera to `position` (its x and y; world units) with `rotation` (degrees) at
    /// once and makes that the start of the next update, dropping whatever the damping was
    /// catching up on. When this is the live camera the main camera moves there too.
    void ForceCameraPosition(Vector3 position, float rotation);

    /// Attaches `extension` to this camera (moving it from another one); calling it again does
    /// nothing. Extensions run in the order they were added. Non-owning.
    void AddExtension(CameraExtension& extension);
    void RemoveExtension(CameraExtension& extension);

    /// Engine side: runs the stages for this frame with `camera`'s lens; `deltaTime` in seconds of
    /// game time.
    void UpdateCameraState(const Camera& camera, float deltaTime);
    /// The pose of the last update (or of `ForceCameraPosition`).
    const CameraState& state() const { return currentState; }
    bool isLive() const;

    /// Non-owning; must outlive this camera's use of it or be set back to nullptr.
    Transform* follow = nullptr;
    int priority = 10;
    FramingTransposer body;
    CameraNoise noise;

private:
    static constexpr int kNoiseOctaves = 3;

    void RunBody(const Camera& camera, CameraState& state, float deltaTime) const;
    void RunNoise(CameraState& state, float deltaTime);
    void RunExtensions(CameraStage stage, CameraState& state, float deltaTime);
    void DetachAll();

    CameraState currentState;
    /// False until the first update after enabling, which then frames the target without damping.
    bool hasPreviousPose = false;
    std::vector<CameraExtension*> extensions;
    /// Set while the extensions run, so one that detaches leaves a hole instead of moving the list.
    bool runningExtensions = false;
    /// Radians, per axis (x, y) and octave; drawn once from `Random` at creation.
    std::array<std::array<float, kNoiseOctaves>, 2> noisePhases{};
    /// Seconds of game time scaled by the frequency gain, so changing the gain never jumps.
    double noiseTime = 0;
};

} // namespace Platform
