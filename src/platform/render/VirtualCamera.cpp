#include "platform/render/VirtualCamera.h"

#include "platform/math/Mathf.h"
#include "platform/math/Random.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRigBrain.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// ln(100): after `damping` seconds 1% of the way is left.
constexpr float kDampingLogResidual = 4.60517019f;

struct NoiseOctave {
    float frequency; // Hz at frequency gain 1
    float weight;    // the weights add up to 1, so an axis never exceeds the amplitude
};
// Incommensurate frequencies, so the sum never visibly repeats.
constexpr NoiseOctave kNoiseOctaveTable[] = {{3.1f, 0.5f}, {7.7f, 0.3f}, {15.3f, 0.2f}};

/// Share of the remaining way to cover this frame.
float DampFraction(float damping, float deltaTime) {
    if (damping <= 0) {
        return 1;
    }
    if (deltaTime <= 0) {
        return 0;
    }
    return 1 - std::exp(-kDampingLogResidual * deltaTime / damping);
}

/// One axis of the framing: from `previous` towards `desired`, held inside the dead zone of
/// `deadHalf` world units either side and damped outside it.
float FollowAxis(float previous, float desired, float deadHalf, float damping, float deltaTime, bool snap) {
    const float offset = desired - previous;
    if (std::abs(offset) <= deadHalf) {
        return previous;
    }
    const float edge = desired - std::copysign(deadHalf, offset);
    const float share = snap ? 1 : DampFraction(damping, deltaTime);
    // Landing on the exact value, not previous + the rest, keeps a held framing free of drift.
    return share >= 1 ? edge : previous + (edge - previous) * share;
}

} // namespace

CameraExtension::~CameraExtension() {
    if (attached != nullptr) {
        attached->RemoveExtension(*this);
    }
}

VirtualCamera::VirtualCamera() {
    static_assert(std::size(kNoiseOctaveTable) == kNoiseOctaves);
    for (auto& axis : noisePhases) {
        for (float& phase : axis) {
            phase = Random::Range(0.0f, 2 * Mathf::PI);
        }
    }
}

VirtualCamera::~VirtualCamera() {
    DetachAll();
}

void VirtualCamera::OnEnable() {
    const Transform& own = transform();
    currentState.rawPosition = own.position();
    currentState.positionCorrection = {};
    currentState.rotation = own.rotation();
    CameraRigBrain::Of(gameObject().scene().engine()).Add(*this);
}

void VirtualCamera::OnDisable() {
    if (auto* brain = gameObject().scene().engine().FindService<CameraRigBrain>()) {
        brain->Remove(*this);
    }
    hasPreviousPose = false;
}

void VirtualCamera::ForceCameraPosition(Vector3 position, float rotation) {
    transform().SetPositionAndRotation(position, rotation);
    currentState.rawPosition = transform().position();
    currentState.positionCorrection = {};
    currentState.rotation = rotation;
    hasPreviousPose = true;
    if (!isActiveAndEnabled()) {
        return;
    }
    auto& brain = CameraRigBrain::Of(gameObject().scene().engine());
    if (brain.liveCamera() == this) {
        if (Camera* output = brain.outputCamera()) {
            brain.Apply(*this, *output);
        }
    }
}

void VirtualCamera::AddExtension(CameraExtension& extension) {
    if (extension.attached == this) {
        return;
    }
    if (extension.attached != nullptr) {
        extension.attached->RemoveExtension(extension);
    }
    extension.attached = this;
    extensions.push_back(&extension);
}

void VirtualCamera::RemoveExtension(CameraExtension& extension) {
    auto found = std::find(extensions.begin(), extensions.end(), &extension);
    if (found == extensions.end()) {
        return;
    }
    extension.attached = nullptr;
    if (runningExtensions) {
        *found = nullptr;
    } else {
        extensions.erase(found);
    }
}

void VirtualCamera::UpdateCameraState(const Camera& camera, float deltaTime) {
    Transform& own = transform();
    CameraState state;
    // The start of this update is where the camera was left: by the last update, by
    // ForceCameraPosition, or by game code moving the object.
    state.rawPosition = own.position();
    state.rotation = own.rotation();

    RunBody(camera, state, deltaTime);
    RunExtensions(CameraStage::Body, state, deltaTime);
    RunNoise(state, deltaTime);
    RunExtensions(CameraStage::Noise, state, deltaTime);
    RunExtensions(CameraStage::Finalize, state, deltaTime);

    hasPreviousPose = true;
    currentState = state;
    if (own.position() != state.rawPosition || own.rotation() != state.rotation) {
        own.SetPositionAndRotation(state.rawPosition, state.rotation);
    }
}

bool VirtualCamera::isLive() const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    const auto* brain = gameObject().scene().engine().FindService<CameraRigBrain>();
    return brain != nullptr && brain->liveCamera() == this;
}

void VirtualCamera::RunBody(const Camera& camera, CameraState& state, float deltaTime) const {
    if (follow == nullptr) {
        return;
    }
    const float viewHeight = 2 * camera.orthographicSize;
    const float viewWidth = viewHeight * camera.aspect();
    const Vector3 target = follow->position();
    const float screenX = Mathf::Clamp01(body.screenX);
    const float screenY = Mathf::Clamp01(body.screenY);
    // The camera sits at the view's centre, so a target at screen point s is (0.5 - s) views away.
    const float desiredX = target.x + (0.5f - screenX) * viewWidth;
    const float desiredY = target.y + (0.5f - screenY) * viewHeight;
    const float deadHalfWidth = 0.5f * Mathf::Clamp01(body.deadZoneWidth) * viewWidth;
    const float deadHalfHeight = 0.5f * Mathf::Clamp01(body.deadZoneHeight) * viewHeight;
    // A camera that has just come on has nothing to catch up from: it frames the target exactly.
    const bool snap = !hasPreviousPose;
    state.rawPosition.x =
        FollowAxis(state.rawPosition.x, desiredX, snap ? 0 : deadHalfWidth, body.xDamping, deltaTime, snap);
    state.rawPosition.y =
        FollowAxis(state.rawPosition.y, desiredY, snap ? 0 : deadHalfHeight, body.yDamping, deltaTime, snap);
}

void VirtualCamera::RunNoise(CameraState& state, float deltaTime) {
    noiseTime += static_cast<double>(std::max(deltaTime, 0.0f)) * noise.frequencyGain;
    if (noise.amplitudeGain == 0) {
        return;
    }
    const float amplitude = noise.amplitudeGain * kNoiseBaseAmplitude;
    float offsets[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        for (int octave = 0; octave < kNoiseOctaves; ++octave) {
            const NoiseOctave& o = kNoiseOctaveTable[octave];
            // Wrapping each octave's cycles keeps the sine's argument small after long runs.
            const double cycles = std::fmod(noiseTime * o.frequency, 1.0);
            const float angle = static_cast<float>(cycles) * 2 * Mathf::PI +
                                noisePhases[static_cast<std::size_t>(axis)][static_cast<std::size_t>(octave)];
            offsets[axis] += o.weight * std::sin(angle);
        }
    }
    state.positionCorrection.x += amplitude * offsets[0];
    state.positionCorrection.y += amplitude * offsets[1];
}

void VirtualCamera::RunExtensions(CameraStage stage, CameraState& state, float deltaTime) {
    if (extensions.empty()) {
        return;
    }
    const bool nested = runningExtensions;
    runningExtensions = true;
    // Extensions added during the walk run from the next stage on.
    const std::size_t count = extensions.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (CameraExtension* extension = extensions[i]) {
            extension->PostPipelineStageCallback(*this, stage, state, deltaTime);
        }
    }
    runningExtensions = nested;
    if (!nested) {
        std::erase(extensions, nullptr);
    }
}

void VirtualCamera::DetachAll() {
    for (CameraExtension* extension : extensions) {
        if (extension != nullptr) {
            extension->attached = nullptr;
        }
    }
    extensions.clear();
}

} // namespace Platform
