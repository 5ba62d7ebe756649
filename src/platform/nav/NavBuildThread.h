#pragma once

// A thread of the navigation service's own that runs surface builds one at a time, so the cost of a
// change of the walkable surface (Recast over the changed tiles) never lands in a frame. The tiles of a
// build are shared among a few threads of a task arena of its own, so a change of a few tiles is
// ready in about the time of one. It does not use the job system's arena: a tile takes most of a
// millisecond, and a worker held that long would be missing from the crowd's loops of the frames it
// spans, with any number of job threads (one included).

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace platform {

class NavSurfaceBuild;

class NavBuildThread {
public:
    /// The most threads a build's tiles are shared among.
    static constexpr int MaxTileThreads = 4;
    /// The machine's cores less the game's own, within 1 and MaxTileThreads.
    static int DefaultTileThreads();

    explicit NavBuildThread(int tileThreads = DefaultTileThreads());
    /// Finishes the build in hand, if any, and joins the thread.
    ~NavBuildThread();
    NavBuildThread(const NavBuildThread&) = delete;
    NavBuildThread& operator=(const NavBuildThread&) = delete;

    /// Threads a build's tiles are shared among (1: the build thread alone). Waits for the build in hand.
    /// [Limit: 1..MaxTileThreads; others are clamped]
    void SetTileThreads(int threads);
    int TileThreads() const { return _tileThreads; }

    /// Starts the thread (and the arena's workers) ahead of the first build, so that a purchase's frame
    /// does not pay for making them. Idempotent.
    void Prepare();
    /// Hands a build over (the thread starts on first use if Prepare was not called). The build must stay
    /// alive until Wait has returned; a build handed over while another is in hand waits for that one first.
    void Start(NavSurfaceBuild& build);
    /// Returns once the build in hand has run (at once when there is none).
    void Wait();
    /// Hands over a piece of the navigation service's own work that may run beside the game (paths
    /// worked out ahead of the frame that plans them), run on the build thread alone, before a build
    /// handed over after it. A task handed over while another is in hand waits for that one first.
    void Run(std::function<void()> task);
    /// Returns once the task in hand has run (at once when there is none); a build is not waited for. A
    /// task the thread has not begun yet is run on the calling thread instead.
    void WaitTask();

private:
    struct Arena;
    void Loop();
    /// Takes the handed-over task and runs it outside the lock, whichever thread calls; `lock` holds
    /// the mutex on entry and on return.
    void RunTask(std::unique_lock<std::mutex>& lock);

    int _tileThreads = 1;
    std::unique_ptr<Arena> _arena;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    NavSurfaceBuild* _job = nullptr;
    std::function<void()> _task;
    /// _task has been taken and is running.
    bool _taskRunning = false;
    bool _quit = false;
    std::thread _thread;
};

}  // namespace platform
