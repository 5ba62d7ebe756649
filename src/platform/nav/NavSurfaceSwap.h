#pragma once

// The navigation service's place at the end of the frame: a change of the walkable surface built away
// from the game thread is swapped in here, once every phase of the frame has run on the old tiles, and a
// change planned in this frame goes to the build thread.

#include "platform/core/FrameSystem.h"

namespace platform {

class NavSurfaceSwap : public FrameSystem {
public:
    static constexpr FrameSlot Slot = FrameSlot::EndOfFrame;

    explicit NavSurfaceSwap(World&) {}
    /// Swaps in the navigation service's pending change if this is the frame it is due in, then starts
    /// the build of one planned in this frame.
    void Advance(World& world) override;
};

}  // namespace platform
