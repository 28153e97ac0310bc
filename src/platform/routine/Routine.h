#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace Platform {

class Component;
class RoutineScheduler;
struct RoutineSlot;

/// What a suspended routine is waiting for. The scheduler resumes it in the matching phase of the
/// frame: fixed steps, after `Update`, or at the end of the frame.
enum class WaitKind : std::uint8_t {
    None,
    NextFrame,
    EndOfFrame,
    FixedStep,
    Seconds,
    RealSeconds,
    Until,
    While
};

/// A timed routine: a C++20 coroutine that returns `Routine`. Nothing runs until it is started
/// with `Component::StartRoutine` (or awaited from another routine), and then the body runs
/// synchronously up to its first wait. Owns its coroutine frame until it is handed to the
/// scheduler; a routine that is never started is destroyed with this object.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        /// The started routine this frame belongs to (shared by nested routines).
        RoutineSlot* slot = nullptr;
        /// The routine that awaits this one, resumed when this one ends.
        std::coroutine_handle<> continuation;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> handle) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game code does not throw; an escaping exception is a programmer error.
        void unhandled_exception() { std::terminate(); }

        /// Frames come from a recycling store (main thread only), so routines started again and
        /// again during play allocate nothing once each frame size has been seen.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle); }
    Handle Release() { return std::exchange(handle, {}); }

    /// Awaiting a routine runs it as part of the caller: it starts at once and the caller resumes
    /// when it ends. Stopping the caller stops it too.
    bool await_ready() const noexcept { return !handle || handle.done(); }
    std::coroutine_handle<> await_suspend(Handle caller) noexcept;
    void await_resume() const noexcept {}

private:
    explicit Routine(Handle h) : handle(h) {}
    Handle handle;
};

/// Identifies a started routine, for `Component::StopRoutine`. Stays safe to use after the
/// routine ended: the generation no longer matches.
struct RoutineHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
};

namespace RoutineDetail {
/// Registers the wait of the suspended routine whose innermost frame is `frame`.
void Suspend(std::coroutine_handle<Routine::promise_type> frame, WaitKind kind, double amount,
             bool (*predicate)(const void*), const void* context);
} // namespace RoutineDetail

/// Base of the awaiters: always suspends and registers its wait with the scheduler.
template <WaitKind Kind> struct SimpleWait {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> frame) const noexcept {
        RoutineDetail::Suspend(frame, Kind, 0, nullptr, nullptr);
    }
    void await_resume() const noexcept {}
};

/// Resumes after `Update` of the next frame.
struct NextFrame : SimpleWait<WaitKind::NextFrame> {};
/// Resumes at the end of this frame, after drawing (or of the next one when already there).
struct EndOfFrame : SimpleWait<WaitKind::EndOfFrame> {};
/// Resumes after the next physics step.
struct FixedStep : SimpleWait<WaitKind::FixedStep> {};

/// Resumes after `seconds` of game time (follows the time scale; never while it is 0).
struct Seconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> frame) const noexcept {
        RoutineDetail::Suspend(frame, WaitKind::Seconds, seconds, nullptr, nullptr);
    }
    void await_resume() const noexcept {}
};

/// Resumes after `seconds` of real time, whatever the time scale.
struct RealSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> frame) const noexcept {
        RoutineDetail::Suspend(frame, WaitKind::RealSeconds, seconds, nullptr, nullptr);
    }
    void await_resume() const noexcept {}
};

/// Resumes in the first frame after this one, after `Update`, in which `predicate()` is true
/// (`Until`) or false (`While`). The predicate lives in the suspended frame: no allocation.
template <WaitKind Kind, class Predicate> struct PredicateWait {
    Predicate predicate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> frame) const noexcept {
        RoutineDetail::Suspend(frame, Kind, 0, &Call, this);
    }
    void await_resume() const noexcept {}

private:
    static bool Call(const void* self) {
        return static_cast<bool>(static_cast<const PredicateWait*>(self)->predicate());
    }
};

template <class Predicate> struct Until : PredicateWait<WaitKind::Until, Predicate> {
    explicit Until(Predicate p) : PredicateWait<WaitKind::Until, Predicate>{std::move(p)} {}
};
template <class Predicate> struct While : PredicateWait<WaitKind::While, Predicate> {
    explicit While(Predicate p) : PredicateWait<WaitKind::While, Predicate>{std::move(p)} {}
};

} // namespace Platform
