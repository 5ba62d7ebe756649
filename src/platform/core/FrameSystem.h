#pragma once
// A platform service that takes part in the frame at a fixed slot (input dispatch, navigation,
// animators, tweens, the preferences writer). The world owns one of each kind, created on first use.
namespace platform {

class World;

enum class FrameSlot {
    None,             // a service that does not take part in the frame (random numbers, haptics)
    Input,            // phase 1: this frame's input is dispatched (UI hit tests, click handlers)
    AfterPhysics,     // after the physics ticks, before first-frame work
    AfterFrameTicks,  // after the frame ticks: navigation agents move
    Animators,        // phase 7a: animators advance and fire their events
    Tweens,           // phase 7b: tweens advance and fire completions
    EndOfFrame,       // phase 10: the preferences store hands over the frame's batch
};

class FrameSystem {
public:
    virtual ~FrameSystem() = default;
    /// Called once per frame in its slot (never for FrameSlot::None).
    virtual void Advance(World&) {}
};

}  // namespace platform
