#include "platform/jobs/JobSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace platform {

namespace {

/// One pause of a spinning thread: tells the core it waits (cheaper for its sibling, no memory-order
/// stall on leaving the loop).
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#else
    std::this_thread::yield();
#endif
}

/// The worker number of this thread while it runs chunks (a worker's for good, the caller's while it
/// takes part in a loop), -1 elsewhere: a loop started inside a chunk runs inline under that number.
thread_local int tLoopWorker = -1;

/// A thread's share of a loop: which loop (high 32 bits), the next chunk of its share (16 bits) and the
/// end of its share (low 16 bits), in one word, so taking a chunk is one compare-and-swap that fails
/// once the caller has moved on to another loop.
constexpr std::uint64_t kChunkMask = 0xffff;
constexpr std::size_t kMostChunks = kChunkMask;

std::uint64_t Share(std::uint32_t loop, std::size_t next, std::size_t end) {
    return (static_cast<std::uint64_t>(loop) << 32) | (static_cast<std::uint64_t>(next) << 16) |
           static_cast<std::uint64_t>(end);
}

using Clock = std::chrono::steady_clock;

}  // namespace

struct JobSystem::Pool {
    explicit Pool(int threadCount) : threads(threadCount), shares(static_cast<std::size_t>(threadCount)) {
        for (int w = 1; w < threads; ++w) workers.emplace_back([this, w] { WorkerMain(w); });
    }
    ~Pool() {
        stop.store(true);
        signal.fetch_add(1);
        signal.notify_all();
        for (std::thread& t : workers) t.join();
    }

    /// Takes the next chunk of thread `owner`'s share: its number, or -1 when the share is done (or
    /// belongs to an earlier loop than `loop`).
    std::ptrdiff_t Take(int owner, std::uint32_t loop) {
        std::atomic<std::uint64_t>& share = shares[static_cast<std::size_t>(owner)].word;
        std::uint64_t s = share.load(std::memory_order_acquire);
        for (;;) {
            const std::size_t next = (s >> 16) & kChunkMask;
            if (static_cast<std::uint32_t>(s >> 32) != loop || next >= (s & kChunkMask))
                return -1;
            if (share.compare_exchange_weak(s, s + (std::uint64_t{1} << 16), std::memory_order_acq_rel,
                                            std::memory_order_acquire))
                return static_cast<std::ptrdiff_t>(next);
        }
    }

    /// Runs chunks of loop `loop`: the thread's own share first, then what is left of the others'.
    void RunChunks(int worker, std::uint32_t loop) {
        for (int k = 0; k < threads; ++k) {
            const int owner = (worker + k) % threads;
            for (std::ptrdiff_t chunk = Take(owner, loop); chunk >= 0; chunk = Take(owner, loop)) {
                // The loop's fields stay as they are until this chunk is counted complete.
                const std::size_t begin = static_cast<std::size_t>(chunk) * grain;
                fn(context, begin, std::min(count, begin + grain), worker);
                completed.fetch_add(1, std::memory_order_release);
            }
        }
    }

    void Run(std::size_t n, std::size_t chunkSize, ChunkFn chunk, void* ctx) {
        const std::size_t chunks = (n + chunkSize - 1) / chunkSize;
        fn = chunk;
        context = ctx;
        count = n;
        grain = chunkSize;
        completed.store(0, std::memory_order_relaxed);
        // Each thread's share is the same stretch of indices loop after loop, so what a thread wrote in
        // one loop (the rows of its guests, say) it mostly reads back itself in the next.
        const std::uint32_t id = ++loop;
        for (int t = 0; t < threads; ++t) {
            const std::size_t from = chunks * static_cast<std::size_t>(t) / static_cast<std::size_t>(threads);
            const std::size_t to =
                chunks * static_cast<std::size_t>(t + 1) / static_cast<std::size_t>(threads);
            // Released, so a worker whose Take sees this share also sees the loop's fields above.
            shares[static_cast<std::size_t>(t)].word.store(Share(id, from, to), std::memory_order_release);
        }
        current.store(id, std::memory_order_release);
        Wake();
        tLoopWorker = 0;
        RunChunks(0, id);
        tLoopWorker = -1;
        // Chunks taken by workers may still run.
        while (completed.load(std::memory_order_acquire) < chunks) Pause();
    }

    void Wake() {
        signal.fetch_add(1);
        if (sleepers.load() > 0)
            signal.notify_all();
    }

    void WorkerMain(int worker) {
        tLoopWorker = worker;
        std::uint32_t seen = signal.load();
        std::uint32_t done = 0;
        Clock::time_point lastWork = Clock::now();
        const auto awake = std::chrono::microseconds(AwakeAfterLoopMicroseconds);
        for (unsigned spins = 0;; ++spins) {
            if (stop.load(std::memory_order_relaxed))
                return;
            if (const std::uint32_t id = current.load(std::memory_order_acquire); id != done) {
                RunChunks(worker, id);
                done = id;
                lastWork = Clock::now();
                continue;
            }
            if (const std::uint32_t now = signal.load(std::memory_order_relaxed); now != seen) {
                seen = now;  // a wake-up: awake for another while
                lastWork = Clock::now();
                continue;
            }
            if (spins % 64 == 0 && Clock::now() - lastWork > awake) {
                // Nothing came for a while: sleep until the next loop or wake-up. Counted as a sleeper
                // before the last look, so a caller that bumps the signal after it either is seen here
                // or sees the sleeper and notifies.
                sleepers.fetch_add(1);
                if (signal.load() == seen && !stop.load())
                    signal.wait(seen);
                sleepers.fetch_sub(1);
                lastWork = Clock::now();
                continue;
            }
            Pause();
        }
    }

    const int threads;
    // The loop being run, written by the caller before the loop is published in `current`.
    ChunkFn fn = nullptr;
    void* context = nullptr;
    std::size_t count = 0;
    std::size_t grain = 1;
    std::uint32_t loop = 0;

    struct alignas(64) ShareWord {
        std::atomic<std::uint64_t> word{0};
    };
    std::vector<ShareWord> shares;
    /// The loop being run (0: none yet); spinning workers watch it.
    alignas(64) std::atomic<std::uint32_t> current{0};
    alignas(64) std::atomic<std::size_t> completed{0};
    /// Bumped by every loop and wake-up; sleeping workers wait on it.
    alignas(64) std::atomic<std::uint32_t> signal{0};
    std::atomic<int> sleepers{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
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
    _pool.reset();
    if (_threads > 1)
        _pool = std::make_unique<Pool>(_threads);
}

void JobSystem::Advance(World&) {
    if (_pool)
        _pool->Wake();
}

void JobSystem::ParallelFor(std::size_t count, std::size_t grain, ChunkFn chunk, void* context) {
    if (count == 0)
        return;
    grain = std::max<std::size_t>(grain, 1);
    if (tLoopWorker >= 0) {
        chunk(context, 0, count, tLoopWorker);
        return;
    }
    if (!_pool || count <= grain) {
        chunk(context, 0, count, 0);
        return;
    }
    // Chunks are counted in 16 bits: a loop of more grows its chunks.
    grain = std::max(grain, (count + kMostChunks - 1) / kMostChunks);
    _pool->Run(count, grain, chunk, context);
}

}  // namespace platform
