#include "platform/anim/AnimatorSystem.h"

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderScene.h"

namespace platform {

void AnimatorSystem::Add(Animator& animator) {
    animator._systemIndex = _animators.size();
    _animators.push_back(&animator);
    ++_count;
}

void AnimatorSystem::Remove(Animator& animator) {
    const std::size_t i = animator._systemIndex;
    if (i < _animators.size() && _animators[i] == &animator) {
        _animators[i] = nullptr;
        --_count;
        _holes = true;
    }
}

void AnimatorSystem::Advance(World& world) {
    const double now = world.GetTime().GameTime();
    // What the main camera sees decides which culled figures are posed; once for the whole pass.
    Frustum frustum;
    const Camera* camera = world.FindSystem<RenderScene>() ? Camera::Main(world) : nullptr;
    if (camera)
        frustum = camera->FrustumPlanes();
    // Animators created by event handlers during the pass are appended and start next frame; ones
    // destroyed during it leave a hole, closed afterwards.
    const std::size_t n = _animators.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = _animators[i];
        if (a && a->IsActiveAndEnabled())
            a->Advance(now, camera ? &frustum : nullptr);
    }
    if (_holes) {
        std::size_t kept = 0;
        for (Animator* a : _animators) {
            if (!a)
                continue;
            a->_systemIndex = kept;
            _animators[kept++] = a;
        }
        _animators.resize(kept);
        _holes = false;
    }
}

}  // namespace platform
