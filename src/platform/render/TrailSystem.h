#pragma once
// Lets every trail record where its object ended up this frame. It runs at the end of the frame so
// that walking, tweens and late ticks have all moved their objects.
#include "platform/core/FrameSystem.h"

namespace platform {

class RenderScene;

class TrailSystem : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::EndOfFrame;
    explicit TrailSystem(World& world);

    void Advance(World& world) override;

private:
    RenderScene& _scene;
};

}  // namespace platform
