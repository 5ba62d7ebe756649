#pragma once

// A thread of the navigation service's own that runs surface builds one at a time, so the cost of a
// change of the walkable surface (Recast over the changed tiles) never lands in a frame. It does not
// share the job system's workers: a build runs for milliseconds, and a worker held that long would be
// missing from the crowd's loops of the frames it spans, with any number of job threads (one included).

#include <condition_variable>
#include <mutex>
#include <thread>

namespace platform {

class NavSurfaceBuild;

class NavBuildThread {
public:
    NavBuildThread() = default;
    /// Finishes the build in hand, if any, and joins the thread.
    ~NavBuildThread();
    NavBuildThread(const NavBuildThread&) = delete;
    NavBuildThread& operator=(const NavBuildThread&) = delete;

    /// Hands a build over (the thread starts on first use). The build must stay alive until Wait has
    /// returned; a build handed over while another is in hand waits for that one first.
    void Start(NavSurfaceBuild& build);
    /// Returns once the build in hand has run (at once when there is none).
    void Wait();

private:
    void Loop();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    NavSurfaceBuild* _job = nullptr;
    bool _quit = false;
    std::thread _thread;
};

}  // namespace platform
