#pragma once
// Timed routines as C++20 coroutines: a component starts one, it runs at once up to its first wait,
// and the world resumes it once the wait has elapsed in game time (after the frame ticks).
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace platform {

class Routine {
public:
    struct promise_type {
        /// Requested wait of the last suspension. [Units: s of game time]
        double wait = 0.0;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        // The game logic throws nothing; an escaping exception is a programming error.
        void unhandled_exception() noexcept { std::terminate(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : _h(h) {}
    Routine(Routine&& other) noexcept : _h(std::exchange(other._h, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (_h)
                _h.destroy();
            _h = std::exchange(other._h, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (_h)
            _h.destroy();
    }

    /// Hands the coroutine frame to the scheduler.
    Handle Release() { return std::exchange(_h, {}); }

private:
    Handle _h;
};

/// `co_await WaitForSeconds(t)`: resumes in the first frame whose game time reaches now + t.
/// A wait of 0 resumes in the next frame, never in the same one.
struct WaitForSeconds {
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = seconds > 0.0 ? seconds : 0.0; }
    void await_resume() const noexcept {}
};

/// `co_await NextFrame()`: resumes in the next frame.
struct NextFrame : WaitForSeconds {
    NextFrame() : WaitForSeconds(0.0) {}
};

/// Names one started routine so that it can be stopped. Empty (0) when nothing was started.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

}  // namespace platform
