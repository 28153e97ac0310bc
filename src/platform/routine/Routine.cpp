#include "platform/routine/Routine.h"

#include "platform/routine/RoutineScheduler.h"

#include <array>
#include <new>

namespace Platform {

#if !defined(__SANITIZE_ADDRESS__)
namespace {

/// Free coroutine frames by size class (64-byte steps); larger frames go to the heap directly.
/// Freed frames are kept for reuse for the life of the process.
class FrameStore {
public:
    static constexpr std::size_t kStep = 64;
    static constexpr std::size_t kClasses = 64;

    void* Take(std::size_t size) {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            return ::operator new(size);
        }
        if (FreeFrame* frame = free[c]) {
            free[c] = frame->next;
            return frame;
        }
        return ::operator new((c + 1) * kStep);
    }

    void Give(void* memory, std::size_t size) noexcept {
        const std::size_t c = ClassOf(size);
        if (c >= kClasses) {
            ::operator delete(memory);
            return;
        }
        auto* frame = static_cast<FreeFrame*>(memory);
        frame->next = free[c];
        free[c] = frame;
    }

private:
    struct FreeFrame {
        FreeFrame* next;
    };
    static std::size_t ClassOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kStep; }

    std::array<FreeFrame*, kClasses> free{};
};

FrameStore& Frames() {
    // Never destroyed: frames may still be returned while static objects are torn down.
    static FrameStore* store = new FrameStore();
    return *store;
}

} // namespace
#endif

#if defined(__SANITIZE_ADDRESS__)
// Under AddressSanitizer every frame comes from the heap, so a frame used after its routine
// ended is still caught.
void* Routine::promise_type::operator new(std::size_t size) {
    return ::operator new(size);
}
void Routine::promise_type::operator delete(void* frame, std::size_t /*size*/) noexcept {
    ::operator delete(frame);
}
#else
void* Routine::promise_type::operator new(std::size_t size) {
    return Frames().Take(size);
}
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    Frames().Give(frame, size);
}
#endif

std::coroutine_handle<>
Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> handle) noexcept {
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
