#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderScene.h"

namespace platform {

void AnimatorSystem::Add(Animator& animator) {
    animator._systemIndex = _animators.size();
    _animators.push_back(&animator);
    _selfContained.push_back(animator.IsSelfContained() ? 1 : 0);
    ++_count;
}

void AnimatorSystem::Remove(Animator& animator) {
    const std::size_t i = animator._systemIndex;
    if (i < _animators.size() && _animators[i] == &animator) {
        _animators[i] = nullptr;
        _selfContained[i] = 0;
        --_count;
        _holes = true;
    }
}

void AnimatorSystem::SetSelfContained(Animator& animator, bool selfContained) {
    const std::size_t i = animator._systemIndex;
    if (i < _animators.size() && _animators[i] == &animator)
        _selfContained[i] = selfContained ? 1 : 0;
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
    // destroyed during it leave a hole, closed afterwards.
    const std::size_t n = _animators.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = _animators[i];
        if (!a)
            continue;
        if (aside && _selfContained[i]) {
            _run.push_back(a);
            continue;
        }
        flush();
        if (_animators[i] == a && a->IsActiveAndEnabled())
            a->Advance(now, view);
    }
    if (aside)
        flush();
    if (_holes) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _animators.size(); ++i) {
            Animator* a = _animators[i];
            if (!a)
                continue;
            a->_systemIndex = kept;
            _selfContained[kept] = _selfContained[i];
            _animators[kept++] = a;
        }
        _animators.resize(kept);
        _selfContained.resize(kept);
        _holes = false;
    }
}

}  // namespace platform
