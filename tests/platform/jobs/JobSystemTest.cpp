// The workers' loop: every index runs exactly once, on a worker number within the thread count, for any
// number of threads; loops follow each other without one's chunks leaking into the next; sleeping
// workers wake for a loop; a loop started inside a chunk runs there.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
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

// Loops of every size back to back, as a frame runs them: a worker still looking at the last loop must
// never take a chunk of the next with the last one's bounds, and a loop of more chunks than a loop
// counts still runs every index once.
TEST(JobSystem, LoopsBackToBackEachRunEveryIndexOnce) {
    struct Case {
        std::size_t count;
        std::size_t grain;
    };
    const Case cases[] = {{1, 64}, {64, 64}, {65, 64}, {5'000, 64}, {777, 1}, {10'000, 256}, {200'000, 1}};
    for (const int threads : {2, 4, 8}) {
        platform::World world;
        JobSystem& jobs = world.GetSystem<JobSystem>();
        jobs.SetThreadCount(threads);
        std::vector<int> runs;
        for (int round = 0; round < 100; ++round) {
            for (const Case& c : cases) {
                runs.assign(c.count, 0);
                std::atomic<int> outside{0};
                jobs.ParallelFor(c.count, c.grain, [&](std::size_t begin, std::size_t end, int) {
                    if (end > c.count || begin >= end) {
                        ++outside;
                        return;
                    }
                    for (std::size_t i = begin; i < end; ++i) ++runs[i];
                });
                ASSERT_EQ(outside.load(), 0) << threads << " threads, loop of " << c.count;
                ASSERT_EQ(std::count(runs.begin(), runs.end(), 1), static_cast<long>(c.count))
                    << threads << " threads, loop of " << c.count << ", round " << round;
            }
        }
    }
}

// Workers asleep after a quiet spell (longer than they stay awake) still come for the next loop: its
// chunks wait for each other until two threads have run at once.
TEST(JobSystem, SleepingWorkersWakeForALoop) {
    platform::World world;
    JobSystem& jobs = world.GetSystem<JobSystem>();
    jobs.SetThreadCount(4);
    for (int round = 0; round < 3; ++round) {
        std::this_thread::sleep_for(std::chrono::microseconds(4 * JobSystem::AwakeAfterLoopMicroseconds));
        std::atomic<int> inside{0};
        std::atomic<bool> met{false};
        jobs.ParallelFor(2, 1, [&](std::size_t, std::size_t, int) {
            // Two chunks: the first thread in waits here for a second to come in meanwhile. A worker that
            // never woke leaves the caller to run both, one after the other, each waiting in vain.
            ++inside;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            while (inside.load() < 2 && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
            if (inside.load() >= 2)
                met = true;
            --inside;
        });
        EXPECT_TRUE(met.load()) << "round " << round << ": no worker woke for the loop";
    }
}

// A loop started inside a chunk runs whole on that chunk's thread, under its worker number, so scratch
// kept per worker is never shared.
TEST(JobSystem, ALoopInsideAChunkRunsOnItsThread) {
    platform::World world;
    JobSystem& jobs = world.GetSystem<JobSystem>();
    jobs.SetThreadCount(4);
    std::vector<int> runs(64 * 64, 0);
    std::atomic<int> wrong{0};
    jobs.ParallelFor(64, 1, [&](std::size_t begin, std::size_t end, int worker) {
        const std::thread::id self = std::this_thread::get_id();
        for (std::size_t outer = begin; outer < end; ++outer) {
            jobs.ParallelFor(64, 8, [&](std::size_t b, std::size_t e, int inner) {
                if (inner != worker || std::this_thread::get_id() != self || b != 0 || e != 64)
                    ++wrong;
                for (std::size_t i = b; i < e; ++i) ++runs[outer * 64 + i];
            });
        }
    });
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), static_cast<long>(runs.size()));
}
