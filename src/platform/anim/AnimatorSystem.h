#pragma once
// Advances every enabled animator once a frame, in creation order, before the tweens. Runs of
// self-contained figures (see Animator::IsSelfContained) between the others advance on the workers:
// each touches only itself and its own children, so the result is the same as one after the other.
#include <cstddef>
#include <vector>

#include "platform/core/FrameSystem.h"

namespace platform {

class Animator;
class World;

class AnimatorSystem : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::Animators;

    explicit AnimatorSystem(World&) {}

    /// Animators created and not destroyed, enabled or not.
    std::size_t Count() const { return _count; }

    void Advance(World& world) override;

private:
    friend class Animator;
    void Add(Animator& animator);
    void Remove(Animator& animator);
    void SetSelfContained(Animator& animator, bool selfContained);

    std::vector<Animator*> _animators;  // an entry is null once its animator is destroyed
    /// Per entry: the animator is self-contained (read without touching the animator itself).
    std::vector<unsigned char> _selfContained;
    std::size_t _count = 0;
    bool _holes = false;
    /// Scratch of the pass: a run of self-contained animators, and which of them must wait for the
    /// game's thread after all.
    std::vector<Animator*> _run;
    std::vector<unsigned char> _deferred;
};

}  // namespace platform
