/*
 * Lets callers start and steer tweens while the runner keeps their state. A factory finds the
 * runner through the target's engine, or through the current engine for a plain value, and returns
 * a small object holding the runner and a handle. The chained setters look that handle up on each
 * call and write into its slot, so on an ended tween they do nothing. Static calls that take only
 * a handle go through the current engine.
 */
#include "platform/tween/Tween.h"

#include "platform/math/AnimationCurve.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/tween/TweenRunner.h"

#include <cassert>

namespace Platform {

namespace {

TweenRunner& RunnerOf(Transform& target) {
    return target.gameObject().scene().engine().Service<TweenRunner>();
}

// Null when no engine is current or it holds no runner; callers then treat the handle as naming
// nothing.
TweenRunner* ExistingRunner() {
    Engine* engine = Engine::TryCurrent();
    return engine != nullptr ? engine->FindService<TweenRunner>() : nullptr;
}

} // namespace

Tween Tween::Move(Transform& target, Vector3 to, float duration) {
    return RunnerOf(target).Move(target, to, duration, false);
}

Tween Tween::MoveLocal(Transform& target, Vector3 to, float duration) {
    return RunnerOf(target).Move(target, to, duration, true);
}

Tween Tween::Rotate(Transform& target, float toDegrees, float duration) {
    return RunnerOf(target).Rotate(target, toDegrees, duration);
}

Tween Tween::Scale(Transform& target, Vector3 toLocalScale, float duration) {
    return RunnerOf(target).Scale(target, toLocalScale, duration);
}

Tween Tween::MoveAlongPath(Transform& target, const SplinePath& worldPath, float duration,
                           bool orientToPath) {
    return RunnerOf(target).MoveAlongPath(target, worldPath, duration, orientToPath);
}

Tween Tween::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    Engine* engine = Engine::TryCurrent();
    assert(engine != nullptr && "a value tween needs an engine");
    // With asserts compiled out this returns a Tween with no runner and generation 0, on which the
    // chained setters skip their work.
    if (engine == nullptr) {
        return Tween(nullptr, {});
    }
    return engine->Service<TweenRunner>().Value(from, to, duration, std::move(onValue));
}

void Tween::Cancel(TweenHandle handle) {
    if (TweenRunner* runner = ExistingRunner()) {
        runner->Cancel(handle);
    }
}

void Tween::CancelAll(Transform& target) {
    if (TweenRunner* runner = target.gameObject().scene().engine().FindService<TweenRunner>()) {
        runner->CancelAll(target);
    }
}

bool Tween::IsActive(TweenHandle handle) {
    const TweenRunner* runner = ExistingRunner();
    return runner != nullptr && runner->IsActive(handle);
}

Tween& Tween::SetEase(Ease ease) {
    if (TweenRunner::Slot* slot = runner != nullptr ? runner->Find(id) : nullptr) {
        slot->ease = ease;
        // The last SetEase call wins: a curve set earlier stays in the slot but is no longer read.
        slot->useCurve = false;
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (TweenRunner::Slot* slot = runner != nullptr ? runner->Find(id) : nullptr) {
        slot->curve = curve;
        slot->useCurve = true;
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenRunner::Slot* slot = runner != nullptr ? runner->Find(id) : nullptr) {
        // A negative or NaN delay becomes 0. Advance reads the delay only until the tween has
        // started, so a later change has no effect.
        slot->delay = seconds > 0 ? seconds : 0;
    }
    return *this;
}

Tween& Tween::SetLoops(int count, LoopType type) {
    if (TweenRunner::Slot* slot = runner != nullptr ? runner->Find(id) : nullptr) {
        // Any negative count is stored as -1 and 0 as 1: -5 becomes -1, 3 stays 3.
        slot->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        slot->loopType = type;
    }
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (TweenRunner::Slot* slot = runner != nullptr ? runner->Find(id) : nullptr) {
        slot->ignoreTimeScale = ignore;
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenRunner::Slot* slot = runner != nullptr ? runner->Find(id) : nullptr) {
        slot->onComplete = std::move(callback);
    }
    return *this;
}

} // namespace Platform
