#pragma once
// A handle to one running tween (or sequence) of the TweenSystem. It reads not playing once the tween
// has completed, was killed or lost its target; every operation on such a handle does nothing.
#include <cstdint>
#include <functional>

#include "platform/core/Handle.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenDefaults.h"

namespace platform {

class TweenSystem;

/// Slot and generation of a tween in its system; generation 0 names nothing.
struct TweenId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    friend bool operator==(TweenId, TweenId) = default;
};

class Tween {
public:
    Tween() = default;

    /// Created and not yet completed, killed or stopped by a destroyed target. A tween waiting for its
    /// turn in a sequence is playing.
    bool IsPlaying() const;
    explicit operator bool() const { return IsPlaying(); }

    /// Easing of this tween over its own duration (TweenDefaults::Easing when not set). A sequence's
    /// easing (TweenDefaults::SequenceEasing when not set) bends the sequence's timeline, and each member
    /// keeps its own easing on top of that.
    Tween& SetEase(Ease ease);
    /// Which clock the duration counts; set it right after creation. Ignored for a sequence member,
    /// which follows its sequence's clock.
    Tween& SetClock(TweenClock clock);
    Tween& SetRealTime() { return SetClock(TweenClock::Real); }
    /// Called once when the tween reaches its end (not when it is killed without completing or stops
    /// because its target was destroyed). Replaces an earlier callback.
    Tween& OnComplete(std::function<void()> callback);
    /// Ties the tween to the life of `owner` as well as its target: once the owner is destroyed the
    /// tween stops quietly. Use it when the callback captures a component.
    Tween& SetLink(Trackable& owner);

    /// Stops the tween. With `complete` it first jumps to its end value and runs its completion callback
    /// (for a sequence: every member still to come, in order, then the sequence's own). Without, the value
    /// stays where it is and no callback runs.
    void Kill(bool complete = false);

    /// Length of the tween or of the whole sequence; 0 when not playing. [Units: s]
    double Duration() const;

    TweenId Id() const { return _id; }
    friend bool operator==(const Tween& a, const Tween& b) { return a._id == b._id; }

protected:
    friend class TweenSystem;
    friend class Sequence;
    Tween(TweenSystem* system, TweenId id);
    TweenSystem* System() const { return _system.Get(); }

    Ref<TweenSystem> _system;
    TweenId _id;
};

}  // namespace platform
