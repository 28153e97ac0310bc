#include "platform/routine/Routine.h"

#include "platform/routine/RoutineScheduler.h"

namespace Platform {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> handle) noexcept {
    // A nested routine hands control back to the routine that awaited it; the outermost one
    // returns to the scheduler, which sees it is done and destroys it.
    if (auto continuation = handle.promise().continuation) {
        return continuation;
    }
    return std::noop_coroutine();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) {
            handle.destroy();
        }
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle) {
        handle.destroy();
    }
}

std::coroutine_handle<> Routine::await_suspend(Handle caller) noexcept {
    handle.promise().slot = caller.promise().slot;
    handle.promise().continuation = caller;
    return handle;
}

namespace RoutineDetail {
void Suspend(std::coroutine_handle<Routine::promise_type> frame, WaitKind kind, double amount,
             bool (*predicate)(const void*), const void* context) {
    RoutineSlot* slot = frame.promise().slot;
    if (slot == nullptr) {
        // Only reachable by resuming a routine by hand; it then simply stays suspended.
        return;
    }
    slot->scheduler->Register(*slot, frame, kind, amount, predicate, context);
}
} // namespace RoutineDetail

} // namespace Platform
