/*
 * Paces a loop against a running deadline: the constructor sets the first one a period ahead, and
 * each WaitForNextFrame waits for it, moves it on through NextDeadline and returns the time since
 * the previous call.
 */
#include "frontend/FramePacer.h"

#include <thread>

namespace frontend {

FramePacer::FramePacer(double targetFps) {
    if (targetFps > 0.0)
        _period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / targetFps));
    _last = Clock::now();
    _deadline = _last + _period;
}

FramePacer::Clock::time_point FramePacer::NextDeadline(Clock::time_point deadline, Clock::time_point now,
                                                       Clock::duration period) {
    const Clock::time_point next = deadline + period;
    // With a 10 ms period, a frame due at 100 and reached at 104 makes the next due at 110, so
    // small overshoots do not add up; reached at 125, it gives 135.
    return next < now ? now + period : next;
}

double FramePacer::WaitForNextFrame() {
    if (_period.count() > 0) {
        // Sleep most of the way and spin the last stretch: sleeps overshoot by up to a millisecond.
        const auto spin = std::chrono::microseconds(1500);
        Clock::time_point now = Clock::now();
        if (_deadline - now > spin)
            std::this_thread::sleep_for(_deadline - now - spin);
        while (Clock::now() < _deadline) std::this_thread::yield();
        _deadline = NextDeadline(_deadline, Clock::now(), _period);
    }
    const Clock::time_point now = Clock::now();
    const double delta = std::chrono::duration<double>(now - _last).count();
    _last = now;
    return delta;
}

}  // namespace frontend
