#pragma once
// The world's workers for pure work: a loop over indices split into chunks that run side by side,
// the call returning once every index has run. Each index is written by one chunk only, so results land
// in their own slots and are applied afterwards on the game's thread in a fixed order; the answers are
// then the same for any number of workers. Nothing that calls game code (callbacks, events, routines,
// store writes) runs here.
#include <cstddef>
#include <memory>
#include <type_traits>

#include "platform/core/FrameSystem.h"

namespace platform {

class World;

class JobSystem : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::None;
    /// The most workers a world takes by default or asks for. [Limit: >= 1]
    static constexpr int MaxThreads = 8;

    /// One thread (the caller's) until SetThreadCount says otherwise.
    explicit JobSystem(World&);
    ~JobSystem() override;

    /// The machine's cores, at most MaxThreads.
    static int DefaultThreadCount();
    /// Threads that share a loop, the caller's included; 1 runs everything on the caller's thread.
    /// [Limit: 1..MaxThreads; others are clamped]
    void SetThreadCount(int threads);
    int ThreadCount() const { return _threads; }

    /// A chunk of a loop: indices [begin, end) on worker `worker` (0 .. ThreadCount()-1), which may
    /// index per-worker scratch (a navigation query object, say).
    using ChunkFn = void (*)(void* context, std::size_t begin, std::size_t end, int worker);
    /// Runs `chunk` over [0, count) in chunks of about `grain` indices and returns when all are done.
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
    struct Arena;
    int _threads = 1;
    std::unique_ptr<Arena> _arena;
};

}  // namespace platform
