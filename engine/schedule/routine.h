#pragma once
// Resumable routines on C++20 coroutines. A routine is a function returning Routine that may
// `co_await engine::NextFrame{}` (pause until the next frame) or
// `co_await engine::WaitSeconds{s}` (pause for s seconds of game time). Start one with
// Component::StartCoroutine; the scene owns it from then on and resumes it once per frame,
// after the frame's delayed calls.
//
// When a routine is cut off (stopped, its component destroyed or switched off) its coroutine
// frame is destroyed while the component still exists, so RAII guards among its locals are the
// place to undo bookkeeping that the routine would have undone on finishing.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace engine {

/// Identifies a started routine; 0 is none.
using RoutineId = std::uint64_t;

class Routine {
public:
    struct promise_type {
        double waitSeconds = 0.0;  // set by WaitSeconds; the scheduler turns it into a wake time
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        // Created suspended: the scheduler runs the first portion once it owns the routine.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    /// Takes the wait that the last pause asked for (0 for NextFrame).
    double TakeWait() { return handle_ ? std::exchange(handle_.promise().waitSeconds, 0.0) : 0.0; }

    /// Runs the routine up to its next pause or its end; rethrows what escaped its body.
    void Resume() {
        handle_.resume();
        if (auto error = std::exchange(handle_.promise().error, nullptr))
            std::rethrow_exception(error);
    }

    /// Destroys the coroutine frame (running its locals' destructors).
    void Reset() {
        if (handle_) std::exchange(handle_, {}).destroy();
    }

private:
    Handle handle_;
};

/// `co_await NextFrame{}`: pause until the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

/// `co_await WaitSeconds{s}`: pause for at least s seconds of game time (and at least a frame).
struct WaitSeconds {
    double seconds = 0.0;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept {
        handle.promise().waitSeconds = seconds;
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
