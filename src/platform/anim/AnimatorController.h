#pragma once
// An animator's state machine as designer data: states with their clips, the transitions between them
// and the parameters they read. Plain values; AnimatorGraph::Build checks and compiles them.
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"

namespace platform {

struct FloatCondition {
    enum class Mode : unsigned char { Greater, Less };
    std::string parameter;
    Mode mode = Mode::Greater;
    float threshold = 0.0f;
};

/// Fires when every condition it has holds; it must have at least one.
struct AnimatorTransition {
    /// Name of the state it enters.
    std::string to;
    /// A trigger that must be set; the transition consumes it.
    std::string trigger;
    /// The state's normalized time must have reached this (1 = the end of the clip's first play; counted
    /// on across loops, so 2 is the end of a looping clip's second round). [Limit: >= 0]
    std::optional<float> exitTime;
    std::vector<FloatCondition> conditions;
    /// For transitions from any state: whether it may re-enter the state it leads to.
    bool canTransitionToSelf = false;
    /// Where the entered state starts. [Units: normalized time] [Limit: >= 0]
    float offset = 0.0f;
};

struct AnimatorState {
    std::string name;
    /// Name of the clip it plays; "" for a state that animates nothing.
    std::string clip;
    /// Playback speed. [Limit: >= 0]
    float speed = 1.0f;
    /// A float parameter multiplying the speed, or "".
    std::string speedParameter;
    /// Checked in order; the first that fires wins.
    std::vector<AnimatorTransition> transitions;
};

struct FloatParameter {
    std::string name;
    float defaultValue = 0.0f;
};

struct AnimatorController {
    std::vector<AnimationClip> clips;
    std::vector<AnimatorState> states;
    /// The state entered at start; "" for the first state.
    std::string defaultState;
    /// Transitions checked from every state before the state's own.
    std::vector<AnimatorTransition> anyState;
    /// Parameters the game sets. Those named by transitions or speeds need not be listed here.
    std::vector<FloatParameter> floats;
    std::vector<std::string> triggers;
};

}  // namespace platform
