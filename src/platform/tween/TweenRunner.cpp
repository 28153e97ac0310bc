/*
 * Advances tweens held in a vector of reusable slots. Creating one takes a slot, fills it and
 * hands back a handle made of slot number and generation; releasing it raises the generation,
 * which turns old handles stale. Once per frame Update passes the live slots that predate it to
 * Advance, which waits out the delay, reads the start value, works out cycle and progress, and has
 * Apply write the eased result. Callbacks may re-enter the runner during that pass, so slots
 * released meanwhile are cleared, and made free for reuse, only after it.
 */
#include "platform/tween/TweenRunner.h"

#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenGuard.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// Frame times add up in float steps (1/60 is not exact), so a tween whose duration is a whole
// number of frames may land a hair short of its end; this much short counts as the end.
constexpr double kEndTolerance = 1e-5;

// Returns `to` itself at the end because the sum can round away from it: from 1e8 to 1, the float
// difference is -1e8 and the sum would be 0.
float LerpValue(float from, float to, float eased) {
    return eased == 1.0f ? to : from + (to - from) * eased;
}

Vector3 LerpVector(Vector3 from, Vector3 to, float eased) {
    return eased == 1.0f ? to : from + (to - from) * eased;
}

} // namespace

TweenRunner::TweenRunner(Engine& owner) : engine(owner) {
    slots.reserve(64);
    freeSlots.reserve(64);
    releasedDuringUpdate.reserve(16);
    // The callback captures `this`, so the destructor has to remove it.
    callbackId = engine.AddFrameCallback(FramePhase::AfterLateUpdate, [this] { Update(); });
}

TweenRunner::~TweenRunner() {
    engine.RemoveFrameCallback(callbackId);
}

Tween TweenRunner::Move(Transform& target, Vector3 to, float duration, bool local) {
    Tween tween = Create(local ? Kind::LocalPosition : Kind::Position, &target, duration);
    slots[tween.id.slot - 1].toVector = to;
    return tween;
}

Tween TweenRunner::Rotate(Transform& target, float toDegrees, float duration) {
    Tween tween = Create(Kind::Rotation, &target, duration);
    slots[tween.id.slot - 1].toValue = toDegrees;
    return tween;
}

Tween TweenRunner::Scale(Transform& target, Vector3 toLocalScale, float duration) {
    Tween tween = Create(Kind::Scale, &target, duration);
    slots[tween.id.slot - 1].toVector = toLocalScale;
    return tween;
}

Tween TweenRunner::MoveAlongPath(Transform& target, const SplinePath& worldPath, float duration,
                                 bool orientToPath) {
    Tween tween = Create(Kind::Path, &target, duration);
    // Taken after Create, which may have grown the vector and moved its slots.
    Slot& slot = slots[tween.id.slot - 1];
    slot.path = worldPath;
    slot.orientToPath = orientToPath;
    return tween;
}

Tween TweenRunner::Value(float from, float to, float duration, std::function<void(float)> onValue) {
    Tween tween = Create(Kind::Value, nullptr, duration);
    Slot& slot = slots[tween.id.slot - 1];
    slot.fromValue = from;
    slot.toValue = to;
    slot.onValue = std::move(onValue);
    return tween;
}

// Relies on a free slot having been reset by Clear, so it sets only what differs per tween; the
// factory calling it fills in the target values.
Tween TweenRunner::Create(Kind kind, Transform* target, float duration) {
    if (target != nullptr) {
        GuardTarget(*target);
    }
    std::size_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = slots.size();
        slots.emplace_back();
    }
    Slot& slot = slots[index];
    slot.inUse = true;
    // Update raises the serial before its loop, so a running update has serial 1 or more and the 0
    // stored outside an update never matches it.
    slot.createdInUpdate = updating ? updateSerial : 0;
    slot.kind = kind;
    slot.target = target;
    // A negative, infinite or NaN duration becomes 0, which Advance treats as a jump to the end
    // value.
    slot.duration = std::isfinite(duration) && duration > 0 ? duration : 0;
    ++active;
    // Handle slots count from 1, leaving slot 0 to name no tween; lookups subtract the 1 again.
    return Tween(this, {static_cast<std::uint32_t>(index + 1), slot.generation});
}

void TweenRunner::GuardTarget(Transform& target) {
    GameObject& object = target.gameObject();
    if (object.GetComponent<TweenGuard>() == nullptr) {
        object.AddComponent<TweenGuard>(*this);
    }
}

// The generation check rejects a handle whose slot has since gone to another tween. The pointer
// holds only until the next Create, which may move the slots.
TweenRunner::Slot* TweenRunner::Find(TweenHandle handle) {
    if (handle.slot == 0 || handle.slot > slots.size()) {
        return nullptr;
    }
    Slot& slot = slots[handle.slot - 1];
    return slot.inUse && slot.generation == handle.generation ? &slot : nullptr;
}

const TweenRunner::Slot* TweenRunner::Find(TweenHandle handle) const {
    return const_cast<TweenRunner*>(this)->Find(handle);
}

void TweenRunner::Cancel(TweenHandle handle) {
    if (Find(handle) != nullptr) {
        Release(handle.slot - 1);
    }
}

void TweenRunner::CancelAll(const Transform& target) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].inUse && slots[i].target == &target) {
            Release(i);
        }
    }
}

bool TweenRunner::IsActive(TweenHandle handle) const {
    return Find(handle) != nullptr;
}

void TweenRunner::Update() {
    updating = true;
    ++updateSerial;
    const double scaled = Time::deltaTime();
    const double unscaled = Time::unscaledDeltaTime();
    // By index: callbacks may create tweens, which can grow the vector.
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const Slot& slot = slots[i];
        if (slot.inUse && slot.createdInUpdate != updateSerial) {
            Advance(i, slot.ignoreTimeScale ? unscaled : scaled);
        }
    }
    // Cleared before the loop below, so that a destructor of a captured object that cancels a
    // tween clears that slot directly instead of appending to the list being walked.
    updating = false;
    for (std::uint32_t index : releasedDuringUpdate) {
        Clear(index);
    }
    releasedDuringUpdate.clear();
}

void TweenRunner::Advance(std::size_t index, double delta) {
    Slot& slot = slots[index];
    const std::uint32_t generation = slot.generation;
    if (!slot.started) {
        slot.delayElapsed += delta;
        // Time beyond the delay is carried into the first cycle: with a delay of 0.5, 0.48 elapsed
        // and a frame of 0.1, the tween starts with 0.08 s. The tolerance can let it start a hair
        // early, hence the floor at 0 below.
        if (slot.delayElapsed + kEndTolerance < slot.delay) {
            return;
        }
        // The part of this frame after the delay already counts.
        delta = std::max(0.0, slot.delayElapsed - slot.delay);
        slot.started = true;
        ReadStart(slot);
    }

    const std::int64_t cycles = slot.loops < 0 ? -1 : slot.loops;
    bool finished = false;
    std::int64_t cycle = slot.cycle;
    double progress = 1;
    if (slot.duration <= 0) {
        // A cycle per update: an endless zero-length tween must not spin within one frame.
        if (cycles < 0) {
            ++slot.cycle;
        } else {
            // Jumps to the last cycle so that PingPong ends on the right side: with 2 loops this
            // is cycle 1, which runs backward and leaves the start value.
            cycle = cycles - 1;
            finished = true;
        }
    } else {
        slot.cycleTime += delta;
        // One long frame may complete several cycles: with a duration of 0.5, 0.4 s gone and a
        // delta of 0.7, 1.1 s makes 2 whole cycles, leaving 0.1 s and a progress of 0.2.
        const double whole = std::floor((slot.cycleTime + kEndTolerance) / slot.duration);
        if (cycles >= 0 && static_cast<double>(slot.cycle) + whole >= static_cast<double>(cycles)) {
            cycle = cycles - 1;
            finished = true;
        } else {
            slot.cycle += static_cast<std::int64_t>(whole);
            // The tolerance may count a cycle slightly before its end, which would make the
            // remainder negative.
            slot.cycleTime = std::max(0.0, slot.cycleTime - whole * slot.duration);
            cycle = slot.cycle;
            progress = slot.cycleTime / slot.duration;
        }
    }

    Apply(slot, cycle, progress);
    if (!finished) {
        return;
    }
    // A value setter may have created tweens (moving the slots) or cancelled this one.
    Slot& after = slots[index];
    if (!after.inUse || after.generation != generation) {
        return;
    }
    // The callback is moved out and the slot released before it runs, so inside it the tween is
    // already inactive, and new tweens that grow the vector cannot move the running callable.
    std::function<void()> done = std::move(after.onComplete);
    after.onComplete = nullptr;
    Release(index);
    if (done) {
        done();
    }
}

void TweenRunner::ReadStart(Slot& slot) const {
    switch (slot.kind) {
    case Kind::Position:
        slot.fromVector = slot.target->position();
        break;
    case Kind::LocalPosition:
        slot.fromVector = slot.target->localPosition();
        break;
    case Kind::Rotation:
        slot.fromValue = slot.target->rotation();
        break;
    case Kind::Scale:
        slot.fromVector = slot.target->localScale();
        break;
    case Kind::Path:
    case Kind::Value:
        break;
    }
}

void TweenRunner::Apply(Slot& slot, std::int64_t cycle, double progress) {
    const bool forward = slot.loopType == LoopType::Restart || cycle % 2 == 0;
    // Reversing the progress before easing makes a backward cycle retrace the forward one: a
    // quarter into cycle 1 evaluates the ease at 0.75.
    const float linear = static_cast<float>(forward ? progress : 1.0 - progress);
    const float eased = slot.useCurve ? slot.curve.Evaluate(linear) : EaseValue(slot.ease, linear);
    switch (slot.kind) {
    case Kind::Position:
        slot.target->SetPosition(LerpVector(slot.fromVector, slot.toVector, eased));
        break;
    case Kind::LocalPosition:
        slot.target->SetLocalPosition(LerpVector(slot.fromVector, slot.toVector, eased));
        break;
    case Kind::Rotation:
        slot.target->SetRotation(LerpValue(slot.fromValue, slot.toValue, eased));
        break;
    case Kind::Scale:
        slot.target->SetLocalScale(LerpVector(slot.fromVector, slot.toVector, eased));
        break;
    case Kind::Path: {
        const float distance = eased * slot.path.length();
        slot.target->SetPosition(slot.path.PointAtDistance(distance, EndOfPath::Stop));
        if (slot.orientToPath) {
            const float heading = slot.path.RotationAtDistance(distance, EndOfPath::Stop);
            // A backward cycle travels against the path's heading, so the object is turned half a
            // circle to face its motion.
            slot.target->SetRotation(forward ? heading : heading + 180.0f);
        }
        break;
    }
    case Kind::Value:
        if (slot.onValue) {
            slot.onValue(LerpValue(slot.fromValue, slot.toValue, eased));
        }
        break;
    }
}

// The caller must pass a slot in use, since the count drops here unconditionally. The handle goes
// stale at once, even when clearing waits for the end of the update.
void TweenRunner::Release(std::size_t index) {
    Slot& slot = slots[index];
    slot.inUse = false;
    ++slot.generation;
    --active;
    if (updating) {
        releasedDuringUpdate.push_back(static_cast<std::uint32_t>(index));
    } else {
        Clear(index);
    }
}

// Resets a released slot and offers it for reuse. A generation that wrapped round to 0 becomes 1,
// because 0 marks an invalid handle.
void TweenRunner::Clear(std::size_t index) {
    Slot& slot = slots[index];
    // Keeps the generation and the capacity of the path and curve for the next tween here.
    const std::uint32_t generation = slot.generation == 0 ? 1 : slot.generation;
    slot.onValue = nullptr;
    slot.onComplete = nullptr;
    slot.target = nullptr;
    slot.ease = Ease::Linear;
    slot.useCurve = false;
    slot.orientToPath = false;
    slot.delay = 0;
    slot.loops = 1;
    slot.loopType = LoopType::Restart;
    slot.ignoreTimeScale = false;
    slot.started = false;
    slot.delayElapsed = 0;
    slot.cycleTime = 0;
    slot.cycle = 0;
    slot.generation = generation;
    freeSlots.push_back(static_cast<std::uint32_t>(index));
}

} // namespace Platform
