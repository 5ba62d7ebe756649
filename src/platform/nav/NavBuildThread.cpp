/*
 * Runs surface builds and small tasks on one thread, started on first need, with one slot for each
 * kind of work. The caller fills _job or _task under _mutex and signals _wake; the loop runs the
 * work unlocked and signals _done. A build keeps its slot until it has run, whereas a task leaves
 * its slot first and _taskRunning covers the time it takes.
 */
#include "platform/nav/NavBuildThread.h"

#include <algorithm>

#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include "platform/nav/NavSurfaceBuild.h"

namespace platform {

struct NavBuildThread::Arena {
    // The build thread joins the loop itself, so it needs no worker kept for it.
    explicit Arena(int threads) : arena(threads, 1) {}
    tbb::task_arena arena;
};

int NavBuildThread::DefaultTileThreads() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // With 8 cores this is 7, clamped to 4. hardware_concurrency may return 0 when the count is
    // unknown, and -1 then becomes 1.
    return std::clamp(cores - 1, 1, MaxTileThreads);
}

NavBuildThread::NavBuildThread(int tileThreads) {
    SetTileThreads(tileThreads);
}

NavBuildThread::~NavBuildThread() {
    if (_thread.joinable()) {
        {
            std::lock_guard lock(_mutex);
            _quit = true;
        }
        _wake.notify_one();
        _thread.join();
    }
}

void NavBuildThread::SetTileThreads(int threads) {
    threads = std::clamp(threads, 1, MaxTileThreads);
    // The loop uses the arena outside the lock during a build, so it may be replaced only once
    // _job is null.
    Wait();
    // An arena exists exactly when more than one thread is asked for.
    if (threads == _tileThreads && (_arena != nullptr) == (threads > 1)) {
        return;
    }
    _tileThreads = threads;
    _arena.reset();
    if (threads > 1) {
        _arena = std::make_unique<Arena>(threads);
    }
}

void NavBuildThread::Prepare() {
    if (!_thread.joinable()) {
        _thread = std::thread([this] { Loop(); });
    }
}

void NavBuildThread::Start(NavSurfaceBuild& build) {
    // There is a single slot, so filling it earlier would drop a build still waiting there.
    Wait();
    {
        std::lock_guard lock(_mutex);
        _job = &build;
    }
    Prepare();
    _wake.notify_one();
}

void NavBuildThread::Wait() {
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _job == nullptr; });
}

void NavBuildThread::Run(std::function<void()> task) {
    WaitTask();
    {
        std::lock_guard lock(_mutex);
        _task = std::move(task);
    }
    Prepare();
    _wake.notify_one();
}

void NavBuildThread::WaitTask() {
    std::unique_lock lock(_mutex);
    if (_task) {
        // Not begun (the thread is late, or busy with a build): run here rather than wait for it.
        RunTask(lock);
        return;
    }
    _done.wait(lock, [this] { return !_task && !_taskRunning; });
}

void NavBuildThread::RunTask(std::unique_lock<std::mutex>& lock) {
    std::function<void()> task = std::move(_task);
    // A moved-from function has no guaranteed state, and the waits test _task for emptiness.
    _task = nullptr;
    // Set before unlocking, or a waiter would see an empty _task and take the work as finished.
    _taskRunning = true;
    lock.unlock();
    task();
    lock.lock();
    _taskRunning = false;
    _done.notify_all();
}

void NavBuildThread::Loop() {
    std::unique_lock lock(_mutex);
    for (;;) {
        // Work handed over before quitting is still run, so Wait and WaitTask never wait for ever.
        _wake.wait(lock, [this] { return _job != nullptr || _task || _quit; });
        // Tasks go first, and the quit flag is acted on only when both slots are empty.
        if (_task) {
            RunTask(lock);
            continue;
        }
        if (_job == nullptr) {
            return;
        }
        NavSurfaceBuild* job = _job;
        Arena* arena = _arena.get();
        lock.unlock();
        if (arena != nullptr) {
            job->Run([arena](int count, const std::function<void(int)>& body) {
                arena->arena.execute([&] { tbb::parallel_for(0, count, [&](int i) { body(i); }); });
            });
        } else {
            job->Run();
        }
        lock.lock();
        _job = nullptr;
        _done.notify_all();
    }
}

}  // namespace platform
