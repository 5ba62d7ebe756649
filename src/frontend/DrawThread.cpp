/*
 * One mutex and one condition variable carry the whole exchange between the callers and the
 * worker. Post fills the single job slot and sets _busy; Run takes the job, runs it outside the
 * lock and clears _busy, which releases Post, Wait and the destructor.
 */
#include "frontend/DrawThread.h"

#include <pthread.h>
#include <time.h>

#include <SDL.h>

namespace frontend {

// _thread is declared last in the class, so the members Run uses are initialised before the thread
// starts.
DrawThread::DrawThread(SDL_Window* window, void* context)
    : _window(window), _context(context), _thread([this] { Run(); }) {}

DrawThread::~DrawThread() {
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _wake.wait(lock, [this] { return !_busy; });
        _quit = true;
    }
    _wake.notify_all();
    _thread.join();
}

void DrawThread::Post(std::function<void()> job) {
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _wake.wait(lock, [this] { return !_busy; });
        _job = std::move(job);
        _busy = true;
    }
    _wake.notify_all();
}

void DrawThread::Wait() {
    std::unique_lock<std::mutex> lock(_mutex);
    _wake.wait(lock, [this] { return !_busy; });
}

bool DrawThread::Ready(std::string* error) {
    std::unique_lock<std::mutex> lock(_mutex);
    _wake.wait(lock, [this] { return _started; });
    // The pointer is written only on failure, and must be valid then.
    if (!_current)
        *error = _error;
    return _current;
}

double DrawThread::CpuMilliseconds() {
    clockid_t clock{};
    timespec t{};
    if (pthread_getcpuclockid(_thread.native_handle(), &clock) != 0 || clock_gettime(clock, &t) != 0)
        return 0.0;
    // 2 s and 500000 ns give 2000.5.
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

void DrawThread::Run() {
    const bool current = SDL_GL_MakeCurrent(_window, _context) == 0;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _started = true;
        _current = current;
        if (!current)
            _error = std::string("no GL context on a thread of its own: ") + SDL_GetError();
    }
    // Wakes all waiters, because threads waiting for different conditions share this one variable.
    _wake.notify_all();
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _busy || _quit; });
            // A posted job goes before quitting: the loop ends only when none is pending.
            if (!_busy)
                break;
            job = std::move(_job);
        }
        // _busy stays true during the job, so a job that calls Post or Wait on this object would
        // wait for itself forever.
        job();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _busy = false;
        }
        _wake.notify_all();
    }
    if (current)
        SDL_GL_MakeCurrent(_window, nullptr);
}

}  // namespace frontend
