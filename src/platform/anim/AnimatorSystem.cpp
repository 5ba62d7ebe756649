#include "platform/anim/AnimatorSystem.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/Prefetch.h"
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
}  // namespace

void AnimatorSystem::Add(Animator& animator) {
    animator._systemIndex = _entries.size();
    Entry e;
    e.animator = &animator;
    e.object = &animator.Object();
    e.selfContained = animator.IsSelfContained();
    _entries.push_back(e);
    ++_count;
}

void AnimatorSystem::Remove(Animator& animator) {
    const std::size_t i = animator._systemIndex;
    if (i < _entries.size() && _entries[i].animator == &animator) {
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

void AnimatorSystem::Advance(World& world) {
    const double now = world.GetTime().GameTime();
    // What the main camera sees decides which culled figures are posed; once for the whole pass.
    Frustum frustum;
    const Camera* camera = world.FindSystem<RenderScene>() ? Camera::Main(world) : nullptr;
    if (camera)
        frustum = camera->FrustumPlanes();
    const Frustum* view = camera ? &frustum : nullptr;
    JobSystem* jobs = world.FindSystem<JobSystem>();
    const bool aside = jobs && jobs->ThreadCount() > 1;
    // Settled entries may trust their culling views only while no posed object has been destroyed
    // since the last pass began.
    const std::uint64_t lost = world.PosedObjectsLost();
    const bool viewsKnown = lost == _lostKnown;
    _lostKnown = lost;

    // A run of self-contained figures goes to the workers; one that finds its parent's world pose out
    // of date (so reading its own would compute the parent's on several threads) waits for this thread.
    auto flush = [&] {
        if (_run.empty())
            return;
        _deferred.assign(_run.size(), 0);
        constexpr std::size_t kFiguresPerChunk = 128;
        jobs->ParallelFor(_run.size(), kFiguresPerChunk, [&](std::size_t begin, std::size_t end, int) {
            for (std::size_t k = begin; k < end; ++k) {
                Animator* a = _run[k];
                if (!a->IsActiveAndEnabled())
                    continue;
                if (a->CanAdvanceAside())
                    a->Advance(now, view);
                else
                    _deferred[k] = 1;
            }
        });
        for (std::size_t k = 0; k < _run.size(); ++k) {
            if (_deferred[k])
                _run[k]->Advance(now, view);
        }
        _run.clear();
    };

    // Animators created by event handlers during the pass are appended and start next frame; ones
    // destroyed during it leave a hole, closed afterwards. Entries are read by index: a handler that
    // creates an animator may move them.
    const std::size_t n = _entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i + kListLookAhead < n) {
            const Entry& ahead = _entries[i + kListLookAhead];
            if (!ahead.settled && ahead.poseTargets)
                Prefetch(ahead.poseTargets);
        }
        if (i + kLookAhead < n) {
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
        Entry& e = _entries[i];
        Animator* a = e.animator;
        if (!a)
            continue;
        if (e.settled) {
            // Settled implies active and enabled: disabling takes the clock back.
            if (viewsKnown && world.PosedObjectsLost() == lost && Coast(e, now, view))
                continue;
            a->TakeClockBack();
        }
        if (aside && _entries[i].selfContained) {
            _run.push_back(a);
            continue;
        }
        flush();
        if (_entries[i].animator == a && a->IsActiveAndEnabled())
            a->Advance(now, view);
    }
    if (aside)
        flush();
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
    }
}

}  // namespace platform
