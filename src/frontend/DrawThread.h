#pragma once
// Runs GL work on a thread of its own with a GL context current there, one job at a time. The window
// draws its frames on one, so that the game's thread steps the world and gathers the next frame while
// the last one is drawn: on a software renderer the draw calls cost the thread that issues them the
// transform, set-up and binning of every triangle, about as long as the world's step and the gathering
// together, and side by side the frame takes the longer of the two instead of their sum. The window's
// presenter (WindowPresenter) shows the finished frames from another.
//
// The thread owns its context from the start to the end of its life; the caller releases the context
// before and may make it current again after. A job of the window's reads only what was handed to it,
// never the scene.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

struct SDL_Window;

namespace frontend {

class DrawThread {
public:
    /// Starts the thread, which makes `context` current on `window` there; it must be current on no
    /// other thread.
    DrawThread(SDL_Window* window, void* context);
    /// Waits for the thread to have made its context current; false with the platform's message when
    /// it could not (the caller then stops it and does the work itself).
    bool Ready(std::string* error);
    DrawThread(const DrawThread&) = delete;
    DrawThread& operator=(const DrawThread&) = delete;
    /// Finishes the job in hand, leaves the context current on no thread and stops.
    ~DrawThread();

    /// Hands `job` over once the job before it has ended; returns without waiting for this one.
    void Post(std::function<void()> job);
    /// Waits for the job in hand to end. What it wrote is then safe to read on the caller's thread.
    void Wait();
    /// CPU time the thread has used so far (GL calls issued, a software renderer's transform, set-up and
    /// binning of their triangles); 0 where the platform cannot tell. [Units: ms]
    double CpuMilliseconds();

private:
    void Run();

    SDL_Window* _window;
    void* _context;
    std::mutex _mutex;
    std::condition_variable _wake;
    // Guarded by _mutex.
    std::function<void()> _job;
    bool _busy = false, _quit = false;
    bool _started = false, _current = false;
    std::string _error;
    std::thread _thread;
};

}  // namespace frontend
