#pragma once
// Keeps the windowed loop at its target frame rate when vsync is off or runs faster, and measures the
// real time between frames from the monotonic clock (so changing the wall clock changes nothing).
#include <chrono>

namespace frontend {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    /// [Units: frames per s] [Limit: > 0; 0 or less paces nothing]
    explicit FramePacer(double targetFps);

    /// Waits until the next frame is due, then returns the real time since the last call.
    /// [Units: s]
    double WaitForNextFrame();

    /// When the frame after one due at `deadline` is due, given that it is `now`: one period later, or
    /// from now when the loop fell more than a period behind (a stall is not caught up in a burst).
    static Clock::time_point NextDeadline(Clock::time_point deadline, Clock::time_point now,
                                          Clock::duration period);

private:
    Clock::duration _period{};
    Clock::time_point _deadline;
    Clock::time_point _last;
};

}  // namespace frontend
