#pragma once

#include "platform/math/Vector.h"
#include "platform/tween/Ease.h"

#include <cstdint>
#include <functional>

namespace Platform {

class AnimationCurve;
class SplinePath;
class Transform;
class TweenRunner;

/// Names one tween; stays safe to use after the tween ended (it then names nothing).
struct TweenHandle {
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;

    bool IsValid() const { return generation != 0; }
    bool operator==(const TweenHandle&) const = default;
};

/// How a tween with more than one cycle repeats. With PingPong every cycle counts: two cycles go
/// there and back; a backward cycle plays the forward one in reverse, ease included.
enum class LoopType { Restart, PingPong };

/// A value animated over time, created by the static factories below and configured by chaining:
///
///   Tween::Move(transform, target, 0.5f).SetEase(Ease::OutBack).OnComplete([this] { Land(); });
///
/// Tweens run once per frame after LateUpdate, on game time (they stop while the time scale is 0)
/// unless `SetIgnoreTimeScale(true)`. A tween reads its start value when it starts, after its
/// delay, and applies the exact end value on its last update. Options are meant to be set at
/// creation; changing them later applies from the next update. A tween on a transform ends with
/// the transform's object (see `TweenGuard`). Callbacks must not outlive what they capture: an
/// owner that may go before its tweens cancels them in its OnDestroy. The default ease is Linear.
///
/// Callbacks (`OnComplete`, a `Value` setter) may start and cancel tweens, including their own.
/// A tween created during the tween update joins on the next frame; one created before it (in
/// Update, LateUpdate, a routine) already advances in this frame's tween update.
class Tween {
public:
    /// World position; `duration` in seconds.
    static Tween Move(Transform& target, Vector3 to, float duration);
    static Tween MoveLocal(Transform& target, Vector3 to, float duration);
    /// World z rotation in degrees, interpolated as numbers: from 0 to 720 spins twice, from 350
    /// to 10 turns back 340 degrees.
    static Tween Rotate(Transform& target, float toDegrees, float duration);
    static Tween Scale(Transform& target, Vector3 toLocalScale, float duration);
    /// Moves along a copy of `worldPath` at even speed (before easing), from its first point to
    /// its last; the object jumps to the first point when the tween starts. With `orientToPath`
    /// the world rotation faces the direction of travel.
    static Tween MoveAlongPath(Transform& target, const SplinePath& worldPath, float duration,
                               bool orientToPath);
    /// Calls `onValue` each update with a value from `from` to `to`, on the current engine.
    static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);

    /// Ends the tween where it is, without its OnComplete. Unknown or ended handles are ignored.
    static void Cancel(TweenHandle handle);
    /// Cancels every tween of `target`, without their OnComplete.
    static void CancelAll(Transform& target);
    static bool IsActive(TweenHandle handle);

    Tween& SetEase(Ease ease);
    /// A custom ease: the curve maps progress 0..1 to eased progress (0 = start, 1 = end value).
    Tween& SetEase(const AnimationCurve& curve);
    /// Seconds before the tween starts, on the tween's clock.
    Tween& SetDelay(float seconds);
    /// `count` cycles in all (1 or 0: once; -1: forever, never completes).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& SetIgnoreTimeScale(bool ignore = true);
    /// Runs once, after the last cycle has applied its end value; never on Cancel.
    Tween& OnComplete(std::function<void()> callback);

    TweenHandle handle() const { return id; }
    operator TweenHandle() const { return id; }

private:
    friend class TweenRunner;
    Tween(TweenRunner* owner, TweenHandle handle) : runner(owner), id(handle) {}

    TweenRunner* runner;
    TweenHandle id;
};

} // namespace Platform
