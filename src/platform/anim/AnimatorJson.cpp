/*
 * Turns parsed JSON into an AnimatorController, stopping at the first mistake and reporting where
 * it is. One Reader carries the error text through the whole descent: ReadAnimatorController walks
 * the top-level lists and hands clips to ReadClip and transitions to ReadTransition, while
 * ReadClip passes each key to ReadKey. Each level extends the path string that prefixes a message.
 * Once a mistake is recorded, further reads do nothing and the loops end, so results are stored
 * without a check after every call. Only shape, types and key spelling are checked here, not
 * whether a state, clip or parameter name refers to something declared.
 */
#include "platform/anim/AnimatorJson.h"

#include <initializer_list>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using nlohmann::json;

/// Reads with a running path; the first mistake is kept and every later read is skipped.
class Reader {
public:
    // Keeps a reference, so the string must outlive the reader. It must also be empty at this
    // point, since leftover text would count as a mistake already made.
    explicit Reader(std::string& error) : _error(error) {}

    // The error text doubles as the state: empty means no mistake so far, so a message must never
    // be empty.
    bool Ok() const { return _error.empty(); }
    // The result is false even when an earlier message is kept, so a caller can write `return
    // r.Fail(...)`. An empty `where` means the root, and the message then goes out without a
    // "path: " prefix.
    bool Fail(const std::string& where, std::string_view message) {
        if (Ok())
            _error = where.empty() ? std::string(message) : where + ": " + std::string(message);
        return false;
    }

    // Called before the fields of an object are read. The readers below treat an absent key as
    // acceptable, so a misspelt optional key would otherwise just leave its default in place.
    bool Object(const json& j, const std::string& where, std::initializer_list<std::string_view> keys) {
        if (!Ok())
            return false;
        if (!j.is_object())
            return Fail(where, "must be an object");
        // The library's default object type is sorted by key, so with several unknown keys the
        // alphabetically first one is reported, not the first in the text.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (std::string_view k : keys) known = known || it.key() == k;
            if (!known)
                return Fail(Join(where, it.key()), "unknown key");
        }
        return true;
    }

    // An absent optional key leaves `out` as it was, so the caller's initial value serves as the
    // default. With `required`, both an absent key and an empty text are mistakes; without it, an
    // empty text is accepted.
    void String(const json& j, const std::string& where, std::string_view key, std::string& out,
                bool required) {
        if (!Ok())
            return;
        auto it = j.find(key);
        if (it == j.end()) {
            if (required)
                Fail(Join(where, key), "is missing");
            return;
        }
        // The type is tested first because the library's get() throws on a mismatch; this way a
        // wrong type becomes a message with a path.
        if (!it->is_string()) {
            Fail(Join(where, key), "must be a text");
            return;
        }
        out = it->get<std::string>();
        if (required && out.empty())
            Fail(Join(where, key), "must not be empty");
    }

    // An absent key is no mistake and keeps the value in `out`; callers that need the key test for
    // it themselves. Whole numbers count too: `"length": 2` gives 2.0f.
    void Number(const json& j, const std::string& where, std::string_view key, float& out) {
        if (!Ok())
            return;
        auto it = j.find(key);
        if (it == j.end())
            return;
        if (!it->is_number()) {
            Fail(Join(where, key), "must be a number");
            return;
        }
        out = it->get<float>();
    }

    void Bool(const json& j, const std::string& where, std::string_view key, bool& out) {
        if (!Ok())
            return;
        auto it = j.find(key);
        if (it == j.end())
            return;
        if (!it->is_boolean()) {
            Fail(Join(where, key), "must be true or false");
            return;
        }
        out = it->get<bool>();
    }

    /// The array under `key` (absent: empty), or nullptr after a mistake.
    const json* Array(const json& j, const std::string& where, std::string_view key) {
        // Static, so the pointer returned for an absent key stays valid after the call. Callers
        // then loop zero times, and nullptr is left to mean a mistake.
        static const json kEmpty = json::array();
        if (!Ok())
            return nullptr;
        auto it = j.find(key);
        if (it == j.end())
            return &kEmpty;
        if (!it->is_array()) {
            Fail(Join(where, key), "must be a list");
            return nullptr;
        }
        // Points into `j`, so it is valid only as long as that document lives unchanged.
        return &*it;
    }

    // Join("", "clips") gives "clips", and Join("clips[0]", "name") gives "clips[0].name".
    static std::string Join(const std::string& where, std::string_view key) {
        return where.empty() ? std::string(key) : where + "." + std::string(key);
    }
    // Index("clips[0]", "events", 1) gives "clips[0].events[1]"; indices count from 0.
    static std::string Index(const std::string& where, std::string_view key, std::size_t i) {
        return Join(where, key) + "[" + std::to_string(i) + "]";
    }

private:
    std::string& _error;
};

// The match is exact, case included. On an unknown name `out` is left alone and the message quotes
// the name.
bool ReadProperty(Reader& r, const std::string& where, const std::string& name, TrackProperty& out) {
    struct Name {
        std::string_view text;
        TrackProperty property;
    };
    static constexpr Name kNames[] = {
        {"localPosition", TrackProperty::LocalPosition},
        {"localRotation", TrackProperty::LocalRotation},
        {"localEulerAngles", TrackProperty::LocalEulerAngles},
        {"localScale", TrackProperty::LocalScale},
        {"active", TrackProperty::Active},
        {"alpha", TrackProperty::Alpha},
    };
    for (const Name& n : kNames) {
        if (n.text == name) {
            out = n.property;
            return true;
        }
    }
    return r.Fail(where, "\"" + name +
                             "\" is not a track property (localPosition, localRotation, localEulerAngles, "
                             "localScale, active, alpha)");
}

// `property` decides which form "value" must have, so the track's property has to be known before
// its keys are read. Whatever the form, the result lands in the same four-component vector.
void ReadKey(Reader& r, const json& j, const std::string& where, TrackProperty property, Keyframe& out) {
    if (!r.Object(j, where, {"time", "value"}))
        return;
    // Number accepts an absent key, so the required time is tested for here.
    if (!j.contains("time")) {
        r.Fail(Reader::Join(where, "time"), "is missing");
        return;
    }
    r.Number(j, where, "time", out.time);
    auto it = j.find("value");
    const std::string at = Reader::Join(where, "value");
    if (it == j.end()) {
        r.Fail(at, "is missing");
        return;
    }
    if (property == TrackProperty::Active) {
        if (!it->is_boolean())
            r.Fail(at, "must be true or false");
        else
            out.value = glm::vec4(it->get<bool>() ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    if (property == TrackProperty::Alpha) {
        if (!it->is_number())
            r.Fail(at, "must be a number from 0 to 1");
        else
            out.value = glm::vec4(it->get<float>(), 0.0f, 0.0f, 0.0f);
        return;
    }
    // Only the quaternion has four components; localEulerAngles takes three, like position and
    // scale.
    const std::size_t size = property == TrackProperty::LocalRotation ? 4 : 3;
    if (!it->is_array() || it->size() != size) {
        r.Fail(at, size == 4 ? "must be a list of 4 numbers [x, y, z, w]"
                             : "must be a list of 3 numbers [x, y, z]");
        return;
    }
    for (std::size_t i = 0; i < size; ++i) {
        if (!(*it)[i].is_number()) {
            r.Fail(at, "must hold numbers only");
            return;
        }
        // Components keep their order in the list, so a rotation's w ends up last. For
        // three-number properties the fourth component keeps the Keyframe's initial value.
        out.value[static_cast<int>(i)] = (*it)[i].get<float>();
    }
}

void ReadClip(Reader& r, const json& j, const std::string& where, AnimationClip& out) {
    if (!r.Object(j, where, {"name", "length", "loop", "tracks", "events"}))
        return;
    r.String(j, where, "name", out.name, true);
    r.Number(j, where, "length", out.length);
    r.Bool(j, where, "loop", out.loop);
    if (const json* tracks = r.Array(j, where, "tracks")) {
        for (std::size_t i = 0; i < tracks->size() && r.Ok(); ++i) {
            const json& t = (*tracks)[i];
            const std::string at = Reader::Index(where, "tracks", i);
            if (!r.Object(t, at, {"path", "property", "keys"}))
                return;
            AnimationTrack track;
            r.String(t, at, "path", track.path, false);
            std::string property;
            r.String(t, at, "property", property, true);
            // Resolved before the keys, whatever order the text lists them in, because ReadKey
            // needs it.
            if (!r.Ok() || !ReadProperty(r, Reader::Join(at, "property"), property, track.property))
                return;
            if (const json* keys = r.Array(t, at, "keys")) {
                for (std::size_t k = 0; k < keys->size() && r.Ok(); ++k) {
                    Keyframe key;
                    ReadKey(r, (*keys)[k], Reader::Index(at, "keys", k), track.property, key);
                    // Added even if ReadKey failed: the loop condition then ends the reading, and
                    // the caller learns of it from the final result. Keys stay in list order.
                    track.keys.push_back(key);
                }
            }
            out.tracks.push_back(std::move(track));
        }
    }
    if (const json* events = r.Array(j, where, "events")) {
        for (std::size_t i = 0; i < events->size() && r.Ok(); ++i) {
            const json& e = (*events)[i];
            const std::string at = Reader::Index(where, "events", i);
            if (!r.Object(e, at, {"time", "function"}))
                return;
            AnimationEvent event;
            if (!e.contains("time")) {
                r.Fail(Reader::Join(at, "time"), "is missing");
                return;
            }
            r.Number(e, at, "time", event.time);
            r.String(e, at, "function", event.function, true);
            out.events.push_back(std::move(event));
        }
    }
}

void ReadTransition(Reader& r, const json& j, const std::string& where, AnimatorTransition& out) {
    if (!r.Object(j, where, {"to", "trigger", "exitTime", "conditions", "canTransitionToSelf", "offset"}))
        return;
    r.String(j, where, "to", out.to, true);
    r.String(j, where, "trigger", out.trigger, false);
    // Number cannot tell its caller whether the key was there, so presence is tested first and
    // exitTime is assigned only when the key is given.
    if (j.contains("exitTime")) {
        float exit = 0.0f;
        r.Number(j, where, "exitTime", exit);
        out.exitTime = exit;
    }
    r.Bool(j, where, "canTransitionToSelf", out.canTransitionToSelf);
    r.Number(j, where, "offset", out.offset);
    if (const json* conditions = r.Array(j, where, "conditions")) {
        for (std::size_t i = 0; i < conditions->size() && r.Ok(); ++i) {
            const json& c = (*conditions)[i];
            const std::string at = Reader::Index(where, "conditions", i);
            if (!r.Object(c, at, {"parameter", "mode", "threshold"}))
                return;
            FloatCondition condition;
            r.String(c, at, "parameter", condition.parameter, true);
            // The default when "mode" is absent. A "mode" of the wrong type also leaves it, but
            // String has recorded the mistake by then. An empty text passes String and is turned
            // down by the last branch below.
            std::string mode = "greater";
            r.String(c, at, "mode", mode, false);
            if (mode == "greater") {
                condition.mode = FloatCondition::Mode::Greater;
            } else if (mode == "less") {
                condition.mode = FloatCondition::Mode::Less;
            } else {
                r.Fail(Reader::Join(at, "mode"), "must be \"greater\" or \"less\"");
                return;
            }
            r.Number(c, at, "threshold", condition.threshold);
            out.conditions.push_back(std::move(condition));
        }
    }
}

}  // namespace

// On false, `out` may hold whatever was read before the mistake, so it is usable only when the
// result is true.
bool ReadAnimatorController(const json& j, AnimatorController& out, std::string& error) {
    // Must come before the first read: the reader takes any text in `error` for a mistake and
    // would skip everything.
    error.clear();
    // The lists below are only appended to, so a reused controller would otherwise keep its old
    // entries.
    out = AnimatorController{};
    Reader r(error);
    if (!r.Object(j, "", {"defaultState", "floats", "triggers", "clips", "states", "anyState"}))
        return false;
    r.String(j, "", "defaultState", out.defaultState, false);
    if (const json* floats = r.Array(j, "", "floats")) {
        for (std::size_t i = 0; i < floats->size() && r.Ok(); ++i) {
            const std::string at = Reader::Index("", "floats", i);
            // Leaving the loop is enough: Array returns nullptr for each later section after a
            // mistake, and the last line returns false.
            if (!r.Object((*floats)[i], at, {"name", "default"}))
                break;
            FloatParameter p;
            r.String((*floats)[i], at, "name", p.name, true);
            r.Number((*floats)[i], at, "default", p.defaultValue);
            out.floats.push_back(std::move(p));
        }
    }
    if (const json* triggers = r.Array(j, "", "triggers")) {
        for (std::size_t i = 0; i < triggers->size() && r.Ok(); ++i) {
            // Triggers are bare texts rather than objects, so there is no key for Reader::String
            // to look up and the type is tested here.
            if (!(*triggers)[i].is_string()) {
                r.Fail(Reader::Index("", "triggers", i), "must be a text");
                break;
            }
            out.triggers.push_back((*triggers)[i].get<std::string>());
        }
    }
    if (const json* clips = r.Array(j, "", "clips")) {
        for (std::size_t i = 0; i < clips->size() && r.Ok(); ++i) {
            AnimationClip clip;
            ReadClip(r, (*clips)[i], Reader::Index("", "clips", i), clip);
            out.clips.push_back(std::move(clip));
        }
    }
    if (const json* states = r.Array(j, "", "states")) {
        for (std::size_t i = 0; i < states->size() && r.Ok(); ++i) {
            const json& s = (*states)[i];
            const std::string at = Reader::Index("", "states", i);
            if (!r.Object(s, at, {"name", "clip", "speed", "speedParameter", "transitions"}))
                break;
            AnimatorState state;
            r.String(s, at, "name", state.name, true);
            r.String(s, at, "clip", state.clip, false);
            r.Number(s, at, "speed", state.speed);
            r.String(s, at, "speedParameter", state.speedParameter, false);
            if (const json* transitions = r.Array(s, at, "transitions")) {
                for (std::size_t t = 0; t < transitions->size() && r.Ok(); ++t) {
                    AnimatorTransition transition;
                    // The path nests, giving for example "states[2].transitions[0].to" in a
                    // message.
                    ReadTransition(r, (*transitions)[t], Reader::Index(at, "transitions", t), transition);
                    state.transitions.push_back(std::move(transition));
                }
            }
            out.states.push_back(std::move(state));
        }
    }
    if (const json* any = r.Array(j, "", "anyState")) {
        for (std::size_t t = 0; t < any->size() && r.Ok(); ++t) {
            AnimatorTransition transition;
            // Takes the same form as a state's own transitions, but is kept in a list on the
            // controller instead of in a state.
            ReadTransition(r, (*any)[t], Reader::Index("", "anyState", t), transition);
            out.anyState.push_back(std::move(transition));
        }
    }
    return r.Ok();
}

}  // namespace platform
