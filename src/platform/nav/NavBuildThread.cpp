#include "platform/nav/NavBuildThread.h"

#include "platform/nav/NavSurfaceBuild.h"

namespace platform {

NavBuildThread::~NavBuildThread() {
    if (!_thread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _quit = true;
    }
    _wake.notify_one();
    _thread.join();
}

void NavBuildThread::Start(NavSurfaceBuild& build) {
    Wait();
    {
        std::lock_guard lock(_mutex);
        _job = &build;
    }
    if (!_thread.joinable()) {
        _thread = std::thread([this] { Loop(); });
    }
    _wake.notify_one();
}

void NavBuildThread::Wait() {
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _job == nullptr; });
}

void NavBuildThread::Loop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        // A build handed over before quitting is still run, so Wait never waits for ever.
        _wake.wait(lock, [this] { return _job != nullptr || _quit; });
        if (_job == nullptr) {
            return;
        }
        NavSurfaceBuild* job = _job;
        lock.unlock();
        job->Run();
        lock.lock();
        _job = nullptr;
        _done.notify_all();
    }
}

}  // namespace platform
