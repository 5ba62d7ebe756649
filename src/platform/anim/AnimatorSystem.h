#pragma once
// Advances every enabled animator once a frame, in creation order, before the tweens.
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

    std::vector<Animator*> _animators;  // an entry is null once its animator is destroyed
    std::size_t _count = 0;
    bool _holes = false;
};

}  // namespace platform
