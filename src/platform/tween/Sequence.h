#pragma once
// A handle to a tween sequence: tweens laid out on one timeline (appended one after the other or joined
// to run together), driven by one clock and bent by one easing, completing as a whole.
#include <functional>

#include "platform/tween/Tween.h"

namespace platform {

class Sequence : public Tween {
public:
    Sequence() = default;

    /// Puts `tween` after everything already in the sequence. The tween stops running on its own and is
    /// driven by the sequence from then on; its start value is taken when the sequence reaches it. A tween
    /// that is not playing, already in a sequence, or this sequence or one holding it is ignored.
    Sequence& Append(const Tween& tween);
    /// Runs `tween` alongside the last tween or callback added (at the start if nothing was added yet).
    Sequence& Join(const Tween& tween);
    /// Adds a pause after everything already in the sequence. [Units: s] [Limit: >= 0]
    Sequence& AppendInterval(double seconds);
    /// Calls `callback` once when the sequence reaches the end of everything added so far.
    Sequence& AppendCallback(std::function<void()> callback);

    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetClock(TweenClock clock) {
        Tween::SetClock(clock);
        return *this;
    }
    Sequence& SetRealTime() { return SetClock(TweenClock::Real); }
    Sequence& OnComplete(std::function<void()> callback) {
        Tween::OnComplete(std::move(callback));
        return *this;
    }
    Sequence& SetLink(Trackable& owner) {
        Tween::SetLink(owner);
        return *this;
    }

private:
    friend class TweenSystem;
    Sequence(TweenSystem* system, TweenId id) : Tween(system, id) {}
};

}  // namespace platform
