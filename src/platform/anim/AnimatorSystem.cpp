#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Prefetch.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderScene.h"

namespace platform {

namespace {
// How far ahead the pass asks for the memory an entry reads: the animator, its object, the figure's
// view, its transform and the transforms it poses lie wherever they were made, a cache miss each. The
// list of posed transforms is asked for further ahead, since it is read to ask for what it points at.
constexpr std::size_t kLookAhead = 8;
constexpr std::size_t kListLookAhead = 16;

void PrefetchTransform(const Transform& t) {
    // Two cache lines, or three where it straddles them: the local pose first, the world pose after it.
    const char* p = reinterpret_cast<const char*>(&t);
    Prefetch(p);
    Prefetch(p + 64);
    Prefetch(p + sizeof(Transform) - 1);
}
/// Whether reading the object's world pose computes at most its own, never a parent's.
bool PoseReadableAside(const SceneObject& object) {
    if (object.GetTransform().HasCurrentWorldPose())
        return true;
    const SceneObject* parent = object.Parent();
    return !parent || parent->GetTransform().HasCurrentWorldPose();
}
}  // namespace

void AnimatorSystem::Add(Animator& animator) {
    animator._systemIndex = _entries.size();
    Entry e;
    e.animator = &animator;
    e.object = &animator.Object();
    e.selfContained = animator.IsSelfContained();
    e.bindAhead = true;
    _entries.push_back(e);
    ++_count;
    ++_bindAheadLeft;
}

void AnimatorSystem::Remove(Animator& animator) {
    const std::size_t i = animator._systemIndex;
    if (i < _entries.size() && _entries[i].animator == &animator) {
        _bindAheadLeft -= _entries[i].bindAhead ? 1 : 0;
        _entries[i] = Entry{};
        --_count;
        _holes = true;
    }
}

void AnimatorSystem::SetSelfContained(Animator& animator, bool selfContained) {
    const std::size_t i = animator._systemIndex;
    if (i < _entries.size() && _entries[i].animator == &animator)
        _entries[i].selfContained = selfContained;
}

AnimatorSystem::Entry& AnimatorSystem::EntryOf(const Animator& animator) {
    return _entries[animator._systemIndex];
}

std::size_t AnimatorSystem::SettledCount() const {
    return static_cast<std::size_t>(
        std::count_if(_entries.begin(), _entries.end(), [](const Entry& e) { return e.settled; }));
}

bool AnimatorSystem::Coast(Entry& e, double now, const Frustum* view) {
    // The same test as Animator::Seen: a figure that would be posed advances in full.
    if (e.cullView && e.cullView->ActiveInHierarchy() &&
        (!view || view->IntersectsSphere(e.object->GetTransform().Position(), e.cullRadius)))
        return false;
    // The same sums as Animator::Advance: remaining game time times the state's speed, added on.
    const double remaining = std::max(0.0, now - e.clock);
    const double time = e.time + remaining * e.speed;
    // An event at or an exit time before the new time (within the advance's slack) is for the full
    // advance to take.
    if (!(time + kSlack < e.wakeAt))
        return false;
    e.clock = now;
    e.time = time;
    return true;
}

void AnimatorSystem::PrefetchAhead(std::size_t i, std::size_t end) const {
    if (i + kListLookAhead < end) {
        const Entry& ahead = _entries[i + kListLookAhead];
        if (!ahead.settled && ahead.poseTargets)
            Prefetch(ahead.poseTargets);
    }
    if (i + kLookAhead < end) {
        const Entry& ahead = _entries[i + kLookAhead];
        if (ahead.cullView)
            Prefetch(ahead.cullView);
        if (ahead.object) {
            PrefetchTransform(ahead.object->GetTransform());
            if (!ahead.settled) {
                Prefetch(ahead.animator);
                Prefetch(ahead.object);
                const auto* targets = static_cast<const Animator::Binding*>(ahead.poseTargets);
                for (std::uint32_t k = 0; targets && k < ahead.poseCount; ++k) {
                    if (targets[k].transform)
                        PrefetchTransform(*targets[k].transform);
                }
            }
        }
    }
}

void AnimatorSystem::AdvanceRun(std::size_t begin, std::size_t end, const Pass& pass) {
    // Self-contained figures touch nothing but themselves, their own children and their own entries, and
    // no event handler runs among them (so none is destroyed, and no posed object, meanwhile): their order
    // does not matter, so the whole run, settled clocks and full advances alike, is shared out to the
    // workers.
    const std::size_t count = end - begin;
    _deferred.assign(count, 0);
    constexpr std::size_t kEntriesPerChunk = 256;
    auto chunk = [&](std::size_t from, std::size_t to, int) {
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t i = begin + k;
            PrefetchAhead(i, begin + to);
            Entry& e = _entries[i];
            Animator* a = e.animator;
            if (!a)
                continue;
            // Reading the figure's position (the culling test, which a settled entry makes only while its
            // view is active) may bring its world pose up to date, which reads its parent's: here only when
            // that is up to date already, so no two threads compute it. Otherwise it waits for the game's
            // thread.
            if ((!e.settled || (e.cullView && e.cullView->ActiveInHierarchy())) &&
                !PoseReadableAside(*e.object)) {
                _deferred[k] = 1;
                continue;
            }
            if (e.settled) {
                if (pass.viewsKnown && Coast(e, pass.now, pass.view))
                    continue;
                a->TakeClockBack();
            }
            if (a->IsActiveAndEnabled())
                a->Advance(pass.now, pass.view);
        }
    };
    pass.jobs->ParallelFor(count, kEntriesPerChunk, chunk);
}

void AnimatorSystem::Advance(World& world) {
    Pass pass;
    pass.world = &world;
    pass.now = world.GetTime().GameTime();
    // What the main camera sees decides which culled figures are posed; once for the whole pass.
    Frustum frustum;
    const Camera* camera = world.FindSystem<RenderScene>() ? Camera::Main(world) : nullptr;
    if (camera)
        frustum = camera->FrustumPlanes();
    pass.view = camera ? &frustum : nullptr;
    pass.jobs = world.FindSystem<JobSystem>();
    // Settled entries may trust their culling views only while no posed object has been destroyed
    // since the last pass began.
    pass.lost = world.PosedObjectsLost();
    pass.viewsKnown = pass.lost == _lostKnown;
    _lostKnown = pass.lost;

    // Animators created by event handlers during the pass are appended and start next frame; ones
    // destroyed during it leave a hole, closed afterwards. Entries are read by index: a handler that
    // creates an animator may move them. The others (with event handlers or on/off tracks) advance on
    // this thread in creation order, with the runs of self-contained ones between them in their place.
    // One after the other on this thread. The body is written out in the loop rather than called: the
    // crowd's thousands of settled entries cost a few loads each, and a call each made the single-thread
    // frame measurably slower.
    auto here = [&](std::size_t i) {
        Entry& e = _entries[i];
        Animator* a = e.animator;
        if (!a)
            return;
        if (e.settled) {
            // Settled implies active and enabled: disabling takes the clock back.
            if (pass.viewsKnown && world.PosedObjectsLost() == pass.lost && Coast(e, pass.now, pass.view))
                return;
            a->TakeClockBack();
        }
        if (_entries[i].animator == a && a->IsActiveAndEnabled())
            a->Advance(pass.now, pass.view);
    };
    const std::size_t n = _entries.size();
    const bool aside = pass.jobs && pass.jobs->ThreadCount() > 1;
    for (std::size_t i = 0; i < n; ++i) {
        if (aside && _entries[i].selfContained) {
            std::size_t end = i + 1;
            while (end < n && _entries[end].selfContained) ++end;
            AdvanceRun(i, end, pass);
            for (std::size_t k = i; k < end; ++k) {
                if (_deferred[k - i])
                    here(k);
            }
            i = end - 1;
            continue;
        }
        PrefetchAhead(i, n);
        here(i);
    }
    if (_holes) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            if (!_entries[i].animator)
                continue;
            _entries[i].animator->_systemIndex = kept;
            _entries[kept++] = _entries[i];
        }
        _entries.resize(kept);
        _holes = false;
        _bindCursor = 0;
    }
    if (_bindAheadLeft > 0)
        BindAhead();
}

void AnimatorSystem::BindAhead() {
    // On the game's thread, after the pass: binding reads the figure's hierarchy and writes only the
    // animator's own tables. No event handler runs, so the entries stay where they are. A settled
    // animator has been advanced while active, so its figure's parts (a ride's seats, say) are there.
    const std::size_t n = _entries.size();
    std::size_t bound = 0;
    for (std::size_t scanned = 0; scanned < std::min(n, kBindAheadScan) && bound < kBindAheadPerFrame;
         ++scanned) {
        if (_bindCursor >= n)
            _bindCursor = 0;
        Entry& e = _entries[_bindCursor++];
        if (!e.bindAhead)
            continue;
        if (e.settled) {
            _boundAhead += static_cast<std::size_t>(e.animator->BindClips());
            ++bound;
        } else if (!e.poseTargets) {
            continue;  // neither posed nor settled yet
        }
        e.bindAhead = false;
        --_bindAheadLeft;
    }
}

}  // namespace platform
