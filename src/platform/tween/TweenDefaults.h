#pragma once
// The one place that decides the easing and the clock of a tween that sets neither. The game's tweens
// (camera moves, merge shows, the speed boost) never set them, so changing these retunes them all.
#include "platform/tween/Ease.h"

namespace platform {

/// Which clock a tween counts its duration in.
enum class TweenClock : unsigned char {
    Game,  // scaled by the global time scale: the speed boost speeds tweens up, scale 0 freezes them
    Real,  // unscaled real time, for feedback that must not follow the game's speed
};

struct TweenDefaults {
    /// A soft stop without overshoot: moves read as deliberate, and nothing ever passes its target.
    static constexpr Ease Easing = Ease::OutQuad;
    /// A sequence is a timeline: left linear, its steps last as long as they say (a 2 s hold holds 2 s)
    /// and each step's own easing shapes the motion.
    static constexpr Ease SequenceEasing = Ease::Linear;
    /// Game time, so that merges and arrivals keep their timing relative to timed routines at any speed.
    static constexpr TweenClock Clock = TweenClock::Game;
};

}  // namespace platform
