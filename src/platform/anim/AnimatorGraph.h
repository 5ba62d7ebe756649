#pragma once
// An animator controller checked and compiled for playing: names resolved to indices, events in time
// order, clip lengths settled. Immutable and shared by every animator that plays it (all guests share
// one), so an animator holds only its own state, parameters and bindings.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/anim/AnimatorController.h"

namespace platform {

class AnimatorGraph {
public:
    struct Clip {
        std::string name;
        /// [Units: s] [Limit: >= 0]
        float length = 0.0f;
        /// Never set for a clip of length 0, which has nothing to repeat.
        bool loop = false;
        std::vector<AnimationTrack> tracks;
        std::vector<AnimationEvent> events;  // in time order; equal times keep their given order
        /// Some track switches its object on or off or fades it (which a culled figure still does).
        bool hasSwitches = false;
    };
    struct Condition {
        int parameter = 0;  // index into Floats()
        FloatCondition::Mode mode = FloatCondition::Mode::Greater;
        float threshold = 0.0f;
    };
    struct Transition {
        int to = 0;
        int trigger = -1;        // index into Triggers(), or -1
        float exitTime = -1.0f;  // normalized, or -1 for none
        std::vector<Condition> conditions;
        bool canTransitionToSelf = false;
        float offset = 0.0f;
    };
    struct State {
        std::string name;
        int clip = -1;
        float speed = 1.0f;
        int speedParameter = -1;
        std::vector<Transition> transitions;
    };

    /// Checks `controller` and compiles it. On a mistake returns nullptr and sets `error` to one line that
    /// names the place, e.g. `states[2].transitions[0].to: no state named "Idel"`.
    static std::shared_ptr<const AnimatorGraph> Build(const AnimatorController& controller,
                                                      std::string& error);

    const std::vector<Clip>& Clips() const { return _clips; }
    const std::vector<State>& States() const { return _states; }
    const std::vector<Transition>& AnyState() const { return _anyState; }
    int DefaultState() const { return _defaultState; }
    const std::vector<FloatParameter>& Floats() const { return _floats; }
    const std::vector<std::string>& Triggers() const { return _triggers; }

    /// Index of the state, float or trigger with that name, or -1.
    int FindState(std::string_view name) const;
    int FindFloat(std::string_view name) const;
    int FindTrigger(std::string_view name) const;

private:
    std::vector<Clip> _clips;
    std::vector<State> _states;
    std::vector<Transition> _anyState;
    int _defaultState = 0;
    std::vector<FloatParameter> _floats;
    std::vector<std::string> _triggers;
};

}  // namespace platform
