#pragma once

#include "platform/math/AnimationCurve.h"
#include "platform/math/Vector.h"
#include "platform/scene/Engine.h"
#include "platform/spline/SplinePath.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Platform {

/// The engine's tweens. Created on first use through `Engine::Service<TweenRunner>()` (the `Tween`
/// factories do that); it registers one after-late-update frame callback that advances every
/// tween. Tweens live in reused slots, so a steady frame allocates nothing.
class TweenRunner : public EngineService {
public:
    explicit TweenRunner(Engine& engine);
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;
    ~TweenRunner() override;

    Tween Move(Transform& target, Vector3 to, float duration, bool local);
    Tween Rotate(Transform& target, float toDegrees, float duration);
    Tween Scale(Transform& target, Vector3 toLocalScale, float duration);
    Tween MoveAlongPath(Transform& target, const SplinePath& worldPath, float duration, bool orientToPath);
    Tween Value(float from, float to, float duration, std::function<void(float)> onValue);

    void Cancel(TweenHandle handle);
    void CancelAll(const Transform& target);
    bool IsActive(TweenHandle handle) const;
    int activeCount() const { return active; }
    /// Slots ever made; ended tweens leave theirs to the next ones.
    int slotCount() const { return static_cast<int>(slots.size()); }

    /// Advances every tween by this frame's time; the engine runs it after LateUpdate.
    void Update();

private:
    friend class Tween;

    enum class Kind { Position, LocalPosition, Rotation, Scale, Path, Value };

    struct Slot {
        std::uint32_t generation = 1;
        bool inUse = false;
        /// Serial of the update that created it; that update skips it.
        std::uint64_t createdInUpdate = 0;
        Kind kind = Kind::Value;
        Transform* target = nullptr;
        Vector3 fromVector;
        Vector3 toVector;
        float fromValue = 0;
        float toValue = 0;
        SplinePath path;
        bool orientToPath = false;
        std::function<void(float)> onValue;
        std::function<void()> onComplete;
        Ease ease = Ease::Linear;
        AnimationCurve curve;
        bool useCurve = false;
        float duration = 0;
        float delay = 0;
        int loops = 1;
        LoopType loopType = LoopType::Restart;
        bool ignoreTimeScale = false;
        bool started = false;
        double delayElapsed = 0;
        double cycleTime = 0;
        std::int64_t cycle = 0;
    };

    Tween Create(Kind kind, Transform* target, float duration);
    Slot* Find(TweenHandle handle);
    const Slot* Find(TweenHandle handle) const;
    void Advance(std::size_t index, double delta);
    void ReadStart(Slot& slot) const;
    void Apply(Slot& slot, std::int64_t cycle, double progress);
    /// Ends the tween in `index` at once (its handle goes stale); during the update its callables
    /// are kept until the update is over, since one of them may be the one running.
    void Release(std::size_t index);
    void Clear(std::size_t index);
    void GuardTarget(Transform& target);

    Engine& engine;
    std::uint32_t callbackId = 0;
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
    std::vector<std::uint32_t> releasedDuringUpdate;
    std::uint64_t updateSerial = 0;
    bool updating = false;
    int active = 0;
};

} // namespace Platform
