/*
 * Turns a designer's controller into the immutable graph that animators play, or stops at the
 * first mistake with a message naming its place. Build works in a fixed order: declared floats and
 * triggers, then clips, then states, then transitions, because later steps look up by name what
 * earlier ones stored and keep just the index. Helpers report failure by returning a non-empty
 * message, which Build hands on through its error argument. The graph stays private to Build until
 * it is returned as const, so a half-filled one is never seen by a caller.
 */
#include "platform/anim/AnimatorGraph.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace platform {

namespace {

// Linear search over anything with a `name` member, giving the first match or -1. The index
// doubles as the reference stored in the graph, so the lists searched here may be appended to but
// must not be reordered or erased from.
template <class T>
int IndexByName(const std::vector<T>& items, std::string_view name) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

int IndexOf(const std::vector<std::string>& names, std::string_view name) {
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Tests all four components whatever the track's property, so a NaN or infinity is refused even in
// a component the property might not need.
bool Finite(glm::vec4 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

/// Compiles one clip; returns the empty string or the message of its first mistake.
std::string BuildClip(const AnimationClip& in, const std::string& where, AnimatorGraph::Clip& out) {
    if (in.name.empty())
        return where + ".name: a clip needs a name";
    // Written as a negated >= because comparisons with NaN are false: `length < 0` would let NaN
    // through. The isfinite test then catches infinity. The other range checks here use the same
    // form.
    if (!(in.length >= 0.0f) || !std::isfinite(in.length))
        return where + ".length: must be a number of seconds >= 0";
    // Latest key or event time seen, which becomes the length of a clip that gives none.
    float last = 0.0f;
    for (std::size_t t = 0; t < in.tracks.size(); ++t) {
        const AnimationTrack& track = in.tracks[t];
        const std::string at = where + ".tracks[" + std::to_string(t) + "]";
        if (track.keys.empty())
            return at + ".keys: a track needs at least 1 key";
        for (std::size_t k = 0; k < track.keys.size(); ++k) {
            const Keyframe& key = track.keys[k];
            const std::string kat = at + ".keys[" + std::to_string(k) + "]";
            if (!(key.time >= 0.0f) || !std::isfinite(key.time))
                return kat + ".time: must be a number of seconds >= 0";
            // Equal times pass, so two keys may share a moment; only a step backwards is refused.
            // This order is also what lets keys.back() stand for the track's latest time below.
            if (k > 0 && key.time < track.keys[k - 1].time)
                return kat + ".time: keys must be in time order";
            if (!Finite(key.value))
                return kat + ".value: must be finite numbers";
            // A quaternion of almost no length has no direction to normalize to. Any other length
            // is accepted and stored unchanged, so keys are not guaranteed to be unit quaternions.
            if (track.property == TrackProperty::LocalRotation && glm::length(key.value) < 1e-6f)
                return kat + ".value: a rotation needs a non-zero quaternion";
            // Length 0 means "not given", so there is no end to compare with and the keys
            // themselves help set the length.
            if (in.length > 0.0f && key.time > in.length)
                return kat + ".time: " + std::to_string(key.time) + " s is beyond the clip's length of " +
                       std::to_string(in.length) + " s";
        }
        last = std::max(last, track.keys.back().time);
    }
    for (std::size_t e = 0; e < in.events.size(); ++e) {
        const AnimationEvent& ev = in.events[e];
        const std::string at = where + ".events[" + std::to_string(e) + "]";
        if (ev.function.empty())
            return at + ".function: an event needs the name of the operation it calls";
        if (!(ev.time >= 0.0f) || !std::isfinite(ev.time))
            return at + ".time: must be a number of seconds >= 0";
        if (in.length > 0.0f && ev.time > in.length)
            return at + ".time: " + std::to_string(ev.time) + " s is beyond the clip's length of " +
                   std::to_string(in.length) + " s";
        last = std::max(last, ev.time);
    }
    out.name = in.name;
    // With length 0, a last key at 1.2 s and an event at 1.5 s give a clip of 1.5 s. A clip whose
    // keys and events all lie at 0 stays at length 0, and the next line then drops its loop flag.
    out.length = in.length > 0.0f ? in.length : last;
    out.loop = in.loop && out.length > 0.0f;
    out.tracks = in.tracks;
    for (const AnimationTrack& track : out.tracks)
        out.hasSwitches |= track.property == TrackProperty::Active || track.property == TrackProperty::Alpha;
    out.events = in.events;
    // Events may be listed in any order, unlike keys. The sort must be stable so that events with
    // equal times keep the designer's order.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    return {};
}

/// Resolves transitions; parameters they name that were not declared are declared on the way.
struct Builder {
    // References to the graph's own lists: a parameter added here lands directly in the graph.
    // They refer to the vectors, not to elements, so growth that reallocates does no harm.
    std::vector<FloatParameter>& floats;
    std::vector<std::string>& triggers;
    const std::vector<AnimatorGraph::State>& states;

    // An undeclared float is appended with default 0, leaving earlier indices intact. A parameter
    // that must start at another value, such as a speed multiplier of 1, therefore has to be
    // listed in the controller's floats.
    int Float(const std::string& name) {
        int i = IndexByName(floats, name);
        if (i < 0) {
            floats.push_back(FloatParameter{name, 0.0f});
            i = static_cast<int>(floats.size()) - 1;
        }
        return i;
    }
    int Trigger(const std::string& name) {
        int i = IndexOf(triggers, name);
        if (i < 0) {
            triggers.push_back(name);
            i = static_cast<int>(triggers.size()) - 1;
        }
        return i;
    }

    // Fills `out` as it goes, so on a non-empty return `out` is incomplete and has to be
    // discarded, as Build does. The target is looked up in `states`, which must already hold all
    // names.
    std::string Transition(const AnimatorTransition& t, const std::string& at,
                           AnimatorGraph::Transition& out) {
        out.to = IndexByName(states, t.to);
        if (out.to < 0)
            return at + ".to: no state named " + Quoted(t.to);
        if (t.trigger.empty() && !t.exitTime && t.conditions.empty())
            return at + ": a transition needs a trigger, an exit time or a condition";
        if (t.exitTime && (!(*t.exitTime >= 0.0f) || !std::isfinite(*t.exitTime)))
            return at + ".exitTime: must be a normalized time >= 0";
        if (!(t.offset >= 0.0f) || !std::isfinite(t.offset))
            return at + ".offset: must be a normalized time >= 0";
        out.trigger = t.trigger.empty() ? -1 : Trigger(t.trigger);
        // -1 can mark "none" because the check above admits only exit times >= 0; an exit time of
        // 0 remains a real one.
        out.exitTime = t.exitTime ? *t.exitTime : -1.0f;
        out.canTransitionToSelf = t.canTransitionToSelf;
        out.offset = t.offset;
        for (std::size_t c = 0; c < t.conditions.size(); ++c) {
            const FloatCondition& cond = t.conditions[c];
            const std::string cat = at + ".conditions[" + std::to_string(c) + "]";
            if (cond.parameter.empty())
                return cat + ".parameter: a condition needs the name of a float parameter";
            if (!std::isfinite(cond.threshold))
                return cat + ".threshold: must be a finite number";
            out.conditions.push_back(
                AnimatorGraph::Condition{Float(cond.parameter), cond.mode, cond.threshold});
        }
        return {};
    }
};

}  // namespace

std::shared_ptr<const AnimatorGraph> AnimatorGraph::Build(const AnimatorController& controller,
                                                          std::string& error) {
    auto graph = std::make_shared<AnimatorGraph>();
    error.clear();
    // Returns nullptr so that a caller can set the error and leave Build in a single return
    // statement.
    auto fail = [&](std::string message) {
        error = std::move(message);
        return nullptr;
    };

    for (std::size_t i = 0; i < controller.floats.size(); ++i) {
        const FloatParameter& p = controller.floats[i];
        const std::string at = "floats[" + std::to_string(i) + "]";
        if (p.name.empty())
            return fail(at + ".name: a parameter needs a name");
        // Looks among the entries accepted so far, so the message points at the later of two
        // duplicates. Parameters declared implicitly by transitions come afterwards and cannot
        // clash with this check.
        if (IndexByName(graph->_floats, p.name) >= 0)
            return fail(at + ".name: a second float named " + Quoted(p.name));
        if (!std::isfinite(p.defaultValue))
            return fail(at + ".defaultValue: must be a finite number");
        graph->_floats.push_back(p);
    }
    for (std::size_t i = 0; i < controller.triggers.size(); ++i) {
        const std::string& name = controller.triggers[i];
        const std::string at = "triggers[" + std::to_string(i) + "]";
        if (name.empty())
            return fail(at + ": a trigger needs a name");
        if (IndexOf(graph->_triggers, name) >= 0)
            return fail(at + ": a second trigger named " + Quoted(name));
        graph->_triggers.push_back(name);
    }

    for (std::size_t i = 0; i < controller.clips.size(); ++i) {
        const std::string at = "clips[" + std::to_string(i) + "]";
        if (IndexByName(graph->_clips, controller.clips[i].name) >= 0)
            return fail(at + ".name: a second clip named " + Quoted(controller.clips[i].name));
        Clip clip;
        if (std::string message = BuildClip(controller.clips[i], at, clip); !message.empty())
            return fail(message);
        graph->_clips.push_back(std::move(clip));
    }

    if (controller.states.empty())
        return fail("states: at least 1 state is needed");
    // Names first, so that transitions may lead to states listed after them.
    for (std::size_t i = 0; i < controller.states.size(); ++i) {
        const AnimatorState& s = controller.states[i];
        const std::string at = "states[" + std::to_string(i) + "]";
        if (s.name.empty())
            return fail(at + ".name: a state needs a name");
        if (IndexByName(graph->_states, s.name) >= 0)
            return fail(at + ".name: a second state named " + Quoted(s.name));
        State state;
        state.name = s.name;
        // An empty clip name leaves the index at -1, a state that animates nothing; a name that
        // matches no compiled clip is an error.
        if (!s.clip.empty()) {
            state.clip = IndexByName(graph->_clips, s.clip);
            if (state.clip < 0)
                return fail(at + ".clip: no clip named " + Quoted(s.clip));
        }
        if (!(s.speed >= 0.0f) || !std::isfinite(s.speed))
            return fail(at + ".speed: must be a number >= 0");
        state.speed = s.speed;
        graph->_states.push_back(std::move(state));
    }

    // Made after the states are complete. From here on just floats and triggers grow, so the
    // `State&` taken in the loop below stays valid.
    Builder b{graph->_floats, graph->_triggers, graph->_states};
    for (std::size_t i = 0; i < controller.states.size(); ++i) {
        const AnimatorState& s = controller.states[i];
        const std::string at = "states[" + std::to_string(i) + "]";
        State& state = graph->_states[i];
        if (!s.speedParameter.empty())
            state.speedParameter = b.Float(s.speedParameter);
        for (std::size_t t = 0; t < s.transitions.size(); ++t) {
            Transition out;
            const std::string tat = at + ".transitions[" + std::to_string(t) + "]";
            if (std::string message = b.Transition(s.transitions[t], tat, out); !message.empty())
                return fail(message);
            // Appended in the controller's order, which matters because the first transition that
            // fires wins.
            state.transitions.push_back(std::move(out));
        }
    }
    for (std::size_t t = 0; t < controller.anyState.size(); ++t) {
        Transition out;
        const std::string at = "anyState[" + std::to_string(t) + "]";
        if (std::string message = b.Transition(controller.anyState[t], at, out); !message.empty())
            return fail(message);
        graph->_anyState.push_back(std::move(out));
    }

    // Without a name the index keeps its initial 0, the first state, which exists because an empty
    // state list was refused above.
    if (!controller.defaultState.empty()) {
        graph->_defaultState = IndexByName(graph->_states, controller.defaultState);
        if (graph->_defaultState < 0)
            return fail("defaultState: no state named " + Quoted(controller.defaultState));
    }
    return graph;
}

int AnimatorGraph::FindState(std::string_view name) const {
    return IndexByName(_states, name);
}
int AnimatorGraph::FindFloat(std::string_view name) const {
    return IndexByName(_floats, name);
}
// Also finds triggers that no one declared but a transition named, since the builder added them to
// the same list.
int AnimatorGraph::FindTrigger(std::string_view name) const {
    return IndexOf(_triggers, name);
}

}  // namespace platform
