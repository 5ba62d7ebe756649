#include "platform/anim/TrackSampling.h"

#include <algorithm>

namespace platform {

namespace {
/// The pair of keys around `time` and the fraction between them; both the same key at the ends.
struct Span {
    const Keyframe* a;
    const Keyframe* b;
    float fraction;
};

Span Find(const AnimationTrack& track, float time) {
    const auto& keys = track.keys;
    if (time <= keys.front().time)
        return {&keys.front(), &keys.front(), 0.0f};
    if (time >= keys.back().time)
        return {&keys.back(), &keys.back(), 0.0f};
    // First key after `time`; keys are in time order, so the one before it is at or before `time`.
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float gap = b.time - a.time;
    return {&a, &b, gap > 0.0f ? (time - a.time) / gap : 1.0f};
}

glm::quat AsQuat(glm::vec4 v) {
    return glm::normalize(glm::quat(v.w, v.x, v.y, v.z));
}
}  // namespace

glm::vec4 SampleLinear(const AnimationTrack& track, float time) {
    const Span s = Find(track, time);
    return s.a->value + (s.b->value - s.a->value) * s.fraction;
}

glm::quat SampleRotation(const AnimationTrack& track, float time) {
    const Span s = Find(track, time);
    if (s.a == s.b)
        return AsQuat(s.a->value);
    return glm::normalize(glm::slerp(AsQuat(s.a->value), AsQuat(s.b->value), s.fraction));
}

glm::vec4 SampleStep(const AnimationTrack& track, float time) {
    const Span s = Find(track, time);
    return s.fraction >= 1.0f ? s.b->value : s.a->value;
}

}  // namespace platform
