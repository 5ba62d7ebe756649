#include "frontend/DrawThread.h"

#include <SDL.h>

namespace frontend {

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

void DrawThread::Run() {
    SDL_GL_MakeCurrent(_window, _context);
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _wake.wait(lock, [this] { return _busy || _quit; });
            if (!_busy)
                break;
            job = std::move(_job);
        }
        job();
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _busy = false;
        }
        _wake.notify_all();
    }
    SDL_GL_MakeCurrent(_window, nullptr);
}

}  // namespace frontend
