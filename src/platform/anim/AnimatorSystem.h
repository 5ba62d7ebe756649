#pragma once
// Advances every enabled animator once a frame, in creation order, before the tweens. Runs of
// self-contained figures (see Animator::IsSelfContained) between the others, settled or not, go through
// one pass on the workers: each touches only itself, its own children and its own entry, so the result
// is the same as one after the other, for any number of threads.
//
// Every animator has an entry in one dense array. A settled animator's entry holds its clock, state
// time and speed, the time its next event or exit is due, and what the culling test reads: the pass
// counts such a clock on from the entry alone, and gives the animator back its clock for a full
// advance once it is seen, called, or that time is due.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/core/FrameSystem.h"

namespace platform {

class Animator;
class JobSystem;
class SceneObject;
class World;
struct Frustum;

class AnimatorSystem : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::Animators;
    /// State time is a sum of frame deltas; an exit time of exactly 1 must still be reached at the clip's
    /// end, and an event at a loop's end a hair past the sum still fires. [Units: s of state time]
    static constexpr double kSlack = 1e-9;

    explicit AnimatorSystem(World&) {}

    /// Animators created and not destroyed, enabled or not.
    std::size_t Count() const { return _count; }
    /// Animators whose clock the pass counts on without advancing them (see Animator::IsSettled).
    std::size_t SettledCount() const;
    /// Clips bound ahead of their figure's first pose of them (see BindAhead). [Limit: >= 0]
    std::size_t BoundAhead() const { return _boundAhead; }

    void Advance(World& world) override;

private:
    friend class Animator;

    struct Entry {
        Animator* animator = nullptr;         // null once destroyed
        const SceneObject* object = nullptr;  // the animator's (its transform is the culling test's)
        /// Read only while settled.
        const SceneObject* cullView = nullptr;
        double clock = 0.0;  // [Units: s of game time]
        double time = 0.0;   // [Units: s of state time]
        double speed = 0.0;  // state time per game time
        /// The state time at which something may happen (an event, an exit time).
        double wakeAt = 0.0;
        float cullRadius = 0.0f;
        bool settled = false;
        bool selfContained = false;
        /// Its clip is still to be bound ahead (see BindAhead).
        bool bindAhead = false;
        /// The bindings of the clip the animator posed last (Animator::Binding), and their count: what
        /// the pass asks for ahead of a figure that may be posed. Null when not known.
        const void* poseTargets = nullptr;
        std::uint32_t poseCount = 0;
    };

    void Add(Animator& animator);
    void Remove(Animator& animator);
    void SetSelfContained(Animator& animator, bool selfContained);
    Entry& EntryOf(const Animator& animator);
    /// What every animator of one pass reads.
    struct Pass {
        World* world = nullptr;
        double now = 0.0;
        const Frustum* view = nullptr;
        JobSystem* jobs = nullptr;
        std::uint64_t lost = 0;
        bool viewsKnown = false;
    };
    /// Asks for the memory the entries a few places after `i` (and before `end`) will read.
    void PrefetchAhead(std::size_t i, std::size_t end) const;
    /// Entries [begin, end), all self-contained, on the workers; those whose culling test would compute a
    /// parent's world pose are left for the game's thread, flagged in _deferred (by their place in the run).
    void AdvanceRun(std::size_t begin, std::size_t end, const Pass& pass);
    /// Counts a settled entry's clock on to `now` when the animator stays unseen and nothing is due
    /// before then; false (and nothing changed) when it must advance in full.
    static bool Coast(Entry& e, double now, const Frustum* view);

    /// A figure binds a clip to its parts the first time it poses it. One first seen when the view moves
    /// (a purchase frames the new attraction, the player switches to another) would bind in that frame,
    /// with every other figure coming into view. So after each pass, up to kBindAheadPerFrame settled
    /// animators (advanced already, unseen) bind their clips ahead, of those listed since; one posed
    /// meanwhile binds the rest of its clips as it first poses each, as before. The cursor goes on where it stopped, over at most
    /// kBindAheadScan entries a frame.
    static constexpr std::size_t kBindAheadPerFrame = 64;
    static constexpr std::size_t kBindAheadScan = 1024;
    void BindAhead();
    std::size_t _bindCursor = 0;
    /// Entries whose bindAhead is set.
    std::size_t _bindAheadLeft = 0;
    std::size_t _boundAhead = 0;

    std::vector<Entry> _entries;
    std::size_t _count = 0;
    bool _holes = false;
    /// World::PosedObjectsLost at the start of the last pass: once it moves, the culling views that
    /// settled entries point at may be gone, and each of them advances in full once.
    std::uint64_t _lostKnown = 0;
    /// Scratch of the pass: which entries of a run of self-contained animators must wait for the game's
    /// thread after all.
    std::vector<unsigned char> _deferred;
};

}  // namespace platform
