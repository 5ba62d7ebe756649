#pragma once
// A clip as designer data: keyframe tracks on the animated object and its children, and events at times
// that call named operations. Plain values, filled by code or by the content loader from JSON.
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace platform {

/// What a track drives on the object it names.
enum class TrackProperty : unsigned char {
    LocalPosition,     // value.xyz
    LocalRotation,     // value as a quaternion (x, y, z, w), interpolated by slerp
    LocalEulerAngles,  // value.xyz in degrees, interpolated per axis (so 0 to 360 is a full turn)
    LocalScale,        // value.xyz
    Active,            // value.x != 0; held until the next key, not interpolated
    Alpha,             // value.x, the opacity of a widget's subtree (its UICanvasGroup, added when missing)
};

struct Keyframe {
    /// [Units: s from the clip's start] [Limit: 0..clip length, non-decreasing along a track]
    float time = 0.0f;
    glm::vec4 value{0.0f};
};

struct AnimationTrack {
    /// The animated object: "" for the animator's own object, "Body/ArmL" for a path of child names
    /// below it, or a bare name, looked up first among its children and then at any depth.
    std::string path;
    TrackProperty property = TrackProperty::LocalPosition;
    /// Before the first key the first value holds, after the last the last; linear in between.
    std::vector<Keyframe> keys;
};

struct AnimationEvent {
    /// [Units: s from the clip's start] [Limit: 0..clip length]
    float time = 0.0f;
    /// Name of the operation a component registered on the animator ("EndStart", "ShowGuest", "Closed").
    std::string function;
};

struct AnimationClip {
    std::string name;
    /// [Units: s] [Limit: >= 0] 0 takes the time of the last key or event.
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;
};

}  // namespace platform
