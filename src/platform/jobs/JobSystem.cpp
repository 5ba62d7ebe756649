#include "platform/jobs/JobSystem.h"

#include <algorithm>
#include <thread>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

namespace platform {

struct JobSystem::Arena {
    explicit Arena(int threads) : arena(threads) {}
    tbb::task_arena arena;
};

JobSystem::JobSystem(World&) {}

JobSystem::~JobSystem() = default;

int JobSystem::DefaultThreadCount() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(cores), 1, MaxThreads);
}

void JobSystem::SetThreadCount(int threads) {
    threads = std::clamp(threads, 1, MaxThreads);
    if (threads == _threads)
        return;
    _threads = threads;
    _arena.reset();
    if (_threads > 1)
        _arena = std::make_unique<Arena>(_threads);
}

void JobSystem::ParallelFor(std::size_t count, std::size_t grain, ChunkFn chunk, void* context) {
    if (count == 0)
        return;
    grain = std::max<std::size_t>(grain, 1);
    if (!_arena || count <= grain) {
        chunk(context, 0, count, 0);
        return;
    }
    _arena->arena.execute([&] {
        tbb::parallel_for(tbb::blocked_range<std::size_t>(0, count, grain),
                          [&](const tbb::blocked_range<std::size_t>& r) {
                              const int worker = std::max(0, tbb::this_task_arena::current_thread_index());
                              chunk(context, r.begin(), r.end(), worker);
                          });
    });
}

}  // namespace platform
