/*
 * Runs coroutines across frames. Start gives a routine a slot and runs it to its first wait; each
 * wait comes back through Register, and the three phase methods sweep `order` through ResumePass,
 * resuming the routines whose wait is over. Slots are allocated one by one, so the pointers to
 * them kept in coroutine promises survive growth of `slots`. A routine that is executing is only
 * flagged for stopping and is finished once it suspends. Finished entries stay in `order` until
 * Compact frees their indices.
 */
#include "platform/routine/RoutineScheduler.h"

#include "platform/scene/Component.h"
#include "platform/time/Time.h"

namespace Platform {

namespace {
// Deadlines compare with a little slack, so that 60 frames of 1/60 s make exactly one second.
constexpr double kDeadlineSlack = 1e-7;
} // namespace

RoutineScheduler::RoutineScheduler() {
    slots.reserve(256);
    order.reserve(256);
    freeSlots.reserve(256);
}

// Destroys the frames without going through Finish, so no owner is dereferenced here.
RoutineScheduler::~RoutineScheduler() {
    for (std::uint32_t index : order) {
        RoutineSlot& slot = *slots[index];
        if (slot.root) {
            slot.root.destroy();
        }
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Handle root = routine.Release();
    if (!root) {
        return {};
    }
    std::uint32_t index;
    if (!freeSlots.empty()) {
        index = freeSlots.back();
        freeSlots.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots.size());
        slots.push_back(std::make_unique<RoutineSlot>());
    }
    RoutineSlot& slot = *slots[index];
    // Clears what the slot's previous user left behind, such as a stop request.
    slot = RoutineSlot{};
    slot.scheduler = this;
    slot.owner = &owner;
    slot.root = root;
    slot.waiting = root;
    slot.generation = nextGeneration++;
    // Generation 0 marks an empty handle or a finished slot, so the counter skips it when it
    // wraps.
    if (nextGeneration == 0) {
        nextGeneration = 1;
    }
    root.promise().slot = &slot;
    order.push_back(index);
    ++owner.routineCount;
    ++liveCount;
    // Copied before Resume, which may run the routine to its end and zero the slot's generation.
    // The caller then holds a non-empty handle for which IsRunning is false.
    const RoutineHandle handle{index, slot.generation};
    Resume(slot);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) {
        return;
    }
    RoutineSlot& slot = *slots[handle.index];
    if (slot.running) {
        // A coroutine frame must not be destroyed while it executes. A routine that stops itself
        // therefore runs on to its next wait, where Resume finishes it.
        slot.stopRequested = true;
    } else {
        Finish(slot);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (owner.routineCount == 0) {
        return;
    }
    // By index: a destroyed frame's locals may start routines, which appends to the order.
    for (std::size_t i = 0; i < order.size() && owner.routineCount > 0; ++i) {
        RoutineSlot& slot = *slots[order[i]];
        if (slot.owner == &owner && slot.root) {
            if (slot.running) {
                slot.stopRequested = true;
            } else {
                Finish(slot);
            }
        }
    }
}

void RoutineScheduler::Abandon(Component& owner) {
    // As StopAll, but a routine running now also lets go of the owner before it suspends.
    for (std::size_t i = 0; i < order.size() && owner.routineCount > 0; ++i) {
        RoutineSlot& slot = *slots[order[i]];
        if (slot.owner != &owner || !slot.root) {
            continue;
        }
        if (slot.running) {
            slot.stopRequested = true;
            // The count is settled now and the owner cleared, so the later Finish does not touch a
            // component that may be gone. With three routines, one of them running, two are
            // finished and this takes the last off the count.
            slot.owner = nullptr;
            --owner.routineCount;
        } else {
            Finish(slot);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle || handle.index >= slots.size()) {
        return false;
    }
    const RoutineSlot& slot = *slots[handle.index];
    // A requested stop already counts as ended, though the frame lives until it suspends.
    return slot.generation == handle.generation && slot.root && !slot.stopRequested;
}

void RoutineScheduler::Register(RoutineSlot& slot, Routine::Handle frame, WaitKind kind, double amount,
                                bool (*predicate)(const void*), const void* context) {
    // This is the innermost frame, so a nested routine is resumed directly, while `root` stays the
    // outermost one, used for the done check and for destruction.
    slot.waiting = frame;
    slot.kind = kind;
    slot.frameStamp = Time::frameCount();
    slot.passStamp = passCounter;
    slot.predicate = predicate;
    // For predicate waits this points into the suspended frame, so it is valid only until that
    // frame resumes or is destroyed.
    slot.context = context;
    switch (kind) {
    case WaitKind::Seconds:
        // The deadline is absolute: waiting 0.5 at time 10.0 stores 10.5.
        slot.until = Time::preciseTime() + amount;
        break;
    case WaitKind::RealSeconds:
        slot.until = Time::preciseUnscaledTime() + amount;
        break;
    default:
        slot.until = 0;
        break;
    }
}

void RoutineScheduler::ResumeFixedStep() {
    ResumePass([](const RoutineSlot& slot, std::uint64_t pass) {
        // A wait registered during pass 7 is stamped 7 and fails `7 < 7`, so it holds until a
        // later fixed-step pass. The counter is shared by all three phases.
        return slot.kind == WaitKind::FixedStep && slot.passStamp < pass;
    });
}

void RoutineScheduler::ResumeAfterUpdate() {
    // Frame and clocks are read once, so every routine in the pass is judged against the same
    // moment.
    const std::int64_t frame = Time::frameCount();
    const double now = Time::preciseTime();
    const double realNow = Time::preciseUnscaledTime();
    ResumePass([frame, now, realNow](const RoutineSlot& slot, std::uint64_t) {
        // Every wait of this phase lasts at least until the next frame.
        if (slot.frameStamp >= frame) {
            return false;
        }
        switch (slot.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return now + kDeadlineSlack >= slot.until;
        case WaitKind::RealSeconds:
            return realNow + kDeadlineSlack >= slot.until;
        case WaitKind::Until:
            return slot.predicate(slot.context);
        case WaitKind::While:
            return !slot.predicate(slot.context);
        default:
            return false;
        }
    });
}

void RoutineScheduler::ResumeEndOfFrame() {
    ResumePass([](const RoutineSlot& slot, std::uint64_t pass) {
        return slot.kind == WaitKind::EndOfFrame && slot.passStamp < pass;
    });
}

template <class Ready> void RoutineScheduler::ResumePass(Ready ready) {
    // Raised before the sweep, so waits registered during it carry this pass's own number.
    const std::uint64_t pass = ++passCounter;
    // Routines started during the pass are appended and have already run to their first wait;
    // their stamps keep them from resuming again in this pass.
    for (std::size_t i = 0; i < order.size(); ++i) {
        RoutineSlot& slot = *slots[order[i]];
        if (slot.root && !slot.running && ready(slot, pass)) {
            Resume(slot);
        }
    }
    // Compacting waits for the end of the sweep because it shifts positions in `order`. Reusing a
    // finished index earlier would also list it there twice.
    Compact();
}

void RoutineScheduler::Resume(RoutineSlot& slot) {
    // Cleared first so that the old wait cannot match again; Register sets the next one during the
    // call.
    slot.kind = WaitKind::None;
    slot.running = true;
    slot.waiting.resume();
    slot.running = false;
    // The outermost frame decides: when a nested routine ends, control passes to its caller within
    // the same resume call.
    if (slot.root.done() || slot.stopRequested) {
        Finish(slot);
    }
}

void RoutineScheduler::Finish(RoutineSlot& slot) {
    // The handle is taken out and the bookkeeping completed before the frame is destroyed, because
    // destructors of its locals may call back into the scheduler and must find this routine
    // already ended.
    Routine::Handle root = std::exchange(slot.root, {});
    slot.waiting = {};
    slot.kind = WaitKind::None;
    slot.generation = 0;
    if (slot.owner != nullptr) {
        --slot.owner->routineCount;
    }
    slot.owner = nullptr;
    --liveCount;
    needsCompaction = true;
    // Destroying the outermost frame destroys any nested routine it awaits, with all their locals.
    root.destroy();
}

void RoutineScheduler::Compact() {
    if (!needsCompaction) {
        return;
    }
    needsCompaction = false;
    // By hand rather than std::stable_partition, which may allocate a buffer.
    std::size_t kept = 0;
    // With `order` 4, 7, 2 and slot 7 finished, this leaves 4, 2 and frees 7. `kept` never passes
    // the read position, so no unread entry is overwritten.
    for (std::uint32_t index : order) {
        if (slots[index]->root) {
            order[kept++] = index;
        } else {
            freeSlots.push_back(index);
        }
    }
    order.resize(kept);
}

} // namespace Platform
