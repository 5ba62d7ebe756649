#pragma once
// The world's workers for pure work: a loop over indices split into chunks that run side by side,
// the call returning once every index has run. Each index is written by one chunk only, so results land
// in their own slots and are applied afterwards on the game's thread in a fixed order; the answers are
// then the same for any number of workers. Nothing that calls game code (callbacks, events, routines,
// store writes) runs here.
//
// A frame has a few such loops, each a fraction of a millisecond, with the game thread's serial work in
// between. Workers that went to sleep after each loop would take longer to wake than a loop lasts, so a
// worker stays awake (spinning, with a pause between looks) for AwakeAfterLoop after its last chunk and
// sleeps only when no loop came in that time. The world wakes them at the start of each frame (the
// Input slot), so they are spinning by the frame's first loop; between the frames of a paced game they
// sleep.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/FrameSystem.h"

namespace platform {

class World;

class JobSystem : public FrameSystem {
public:
    /// Wakes the workers at the frame's start.
    static constexpr FrameSlot Slot = FrameSlot::Input;
    /// The most workers a world takes by default or asks for. [Limit: >= 1]
    static constexpr int MaxThreads = 8;
    /// How long a worker keeps looking for the next loop after its last chunk before it sleeps: longer
    /// than the game thread's serial stretches between a frame's loops. [Units: µs of real time]
    static constexpr int AwakeAfterLoopMicroseconds = 500;

    /// One thread (the caller's) until SetThreadCount says otherwise.
    explicit JobSystem(World&);
    ~JobSystem() override;
    JobSystem(const JobSystem&) = delete;
    JobSystem& operator=(const JobSystem&) = delete;

    /// The machine's cores, at most MaxThreads.
    static int DefaultThreadCount();
    /// Threads that share a loop, the caller's included; 1 runs everything on the caller's thread.
    /// [Limit: 1..MaxThreads; others are clamped]
    void SetThreadCount(int threads);
    int ThreadCount() const { return _threads; }

    /// Wakes sleeping workers, so that they are looking for work by the frame's first loop.
    void Advance(World&) override;

    /// A chunk of a loop: indices [begin, end) on worker `worker` (0 .. ThreadCount()-1; 0 is the
    /// calling thread), which may index per-worker scratch (a navigation query object, say).
    using ChunkFn = void (*)(void* context, std::size_t begin, std::size_t end, int worker);
    /// Runs `chunk` over [0, count) in chunks of `grain` indices and returns when all are done. The
    /// calling thread takes chunks too. Called from inside a chunk, it runs the whole loop there.
    void ParallelFor(std::size_t count, std::size_t grain, ChunkFn chunk, void* context);
    /// The same with any callable `body(begin, end, worker)`.
    template <class F>
    void ParallelFor(std::size_t count, std::size_t grain, F&& body) {
        ParallelFor(
            count, grain,
            [](void* context, std::size_t begin, std::size_t end, int worker) {
                (*static_cast<std::remove_reference_t<F>*>(context))(begin, end, worker);
            },
            &body);
    }

private:
    struct Pool;
    int _threads = 1;
    std::unique_ptr<Pool> _pool;
};

}  // namespace platform
