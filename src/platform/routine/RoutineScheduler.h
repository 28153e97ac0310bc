#pragma once

#include "platform/routine/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Platform {

class RoutineScheduler;

/// The scheduler's record of one started routine and of what it waits for.
struct RoutineSlot {
    RoutineScheduler* scheduler = nullptr;
    Component* owner = nullptr;
    /// Outermost frame; owned by the slot while the routine runs.
    Routine::Handle root;
    /// Innermost suspended frame (a nested routine's, when one is awaited).
    Routine::Handle waiting;
    WaitKind kind = WaitKind::None;
    double until = 0;
    std::int64_t frameStamp = 0;
    std::uint64_t passStamp = 0;
    bool (*predicate)(const void*) = nullptr;
    const void* context = nullptr;
    std::uint32_t generation = 0;
    bool running = false;
    bool stopRequested = false;
};

/// Runs the started routines of one engine. Routines resume in the order they were started.
/// Slots are reused, so steady-state waiting allocates nothing.
class RoutineScheduler {
public:
    RoutineScheduler();
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs `routine` synchronously to its first wait on behalf of `owner`.
    RoutineHandle Start(Component& owner, Routine routine);
    /// Ends a routine; its frame (and any nested routine) is destroyed at once, or right after it
    /// suspends when it is the one running now.
    void Stop(RoutineHandle handle);
    void StopAll(const Component& owner);
    /// Ends every routine of an owner that is being destroyed. A routine running now ends when it
    /// next suspends, and from here on it no longer refers to the owner.
    void Abandon(Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t runningCount() const { return liveCount; }

    /// Frame phases (called by the engine).
    void ResumeFixedStep();
    void ResumeAfterUpdate();
    void ResumeEndOfFrame();

    void Register(RoutineSlot& slot, Routine::Handle frame, WaitKind kind, double amount,
                  bool (*predicate)(const void*), const void* context);

private:
    template <class Ready> void ResumePass(Ready ready);
    void Resume(RoutineSlot& slot);
    void Finish(RoutineSlot& slot);
    void Compact();

    std::vector<std::unique_ptr<RoutineSlot>> slots;
    std::vector<std::uint32_t> freeSlots;
    /// Live slot indices in start order; ended ones are removed after each pass.
    std::vector<std::uint32_t> order;
    std::uint64_t passCounter = 1;
    std::uint32_t nextGeneration = 1;
    std::size_t liveCount = 0;
    bool needsCompaction = false;
};

} // namespace Platform
