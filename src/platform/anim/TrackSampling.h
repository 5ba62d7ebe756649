#pragma once
// Reading a keyframe track at a time: linear between keys, held before the first and after the last.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

#include "platform/anim/AnimationClip.h"

namespace platform {

/// The track's value at `time` as a vector, interpolated per component. [Limit: track has >= 1 key]
glm::vec4 SampleLinear(const AnimationTrack& track, float time);
/// The track's value at `time` as a rotation, by slerp along the shorter arc between keys.
glm::quat SampleRotation(const AnimationTrack& track, float time);
/// The value of the last key at or before `time` (the first key before it): for on/off tracks.
glm::vec4 SampleStep(const AnimationTrack& track, float time);

}  // namespace platform
