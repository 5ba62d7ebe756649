// The workers' loop: every index runs exactly once, on a worker number within the thread count, for any
// number of threads.
#include <algorithm>
#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"

using platform::JobSystem;

TEST(JobSystem, EveryIndexRunsOnceOnAWorkerWithinTheCount) {
    for (const int threads : {1, 2, 4, 8, 99, 0}) {
        platform::World world;
        JobSystem& jobs = world.GetSystem<JobSystem>();
        EXPECT_EQ(jobs.ThreadCount(), 1) << "one thread until told otherwise";
        jobs.SetThreadCount(threads);
        const int expected =
            threads < 1 ? 1 : (threads > JobSystem::MaxThreads ? JobSystem::MaxThreads : threads);
        EXPECT_EQ(jobs.ThreadCount(), expected);
        std::vector<int> runs(10'000, 0);
        std::atomic<int> badWorker{0};
        jobs.ParallelFor(runs.size(), 64, [&](std::size_t begin, std::size_t end, int worker) {
            if (worker < 0 || worker >= jobs.ThreadCount())
                ++badWorker;
            for (std::size_t i = begin; i < end; ++i) ++runs[i];
        });
        EXPECT_EQ(badWorker.load(), 0) << threads << " threads";
        EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), static_cast<long>(runs.size()))
            << threads << " threads";
        jobs.ParallelFor(0, 64, [&](std::size_t, std::size_t, int) { ADD_FAILURE() << "nothing to run"; });
    }
    EXPECT_GE(JobSystem::DefaultThreadCount(), 1);
    EXPECT_LE(JobSystem::DefaultThreadCount(), JobSystem::MaxThreads);
}
