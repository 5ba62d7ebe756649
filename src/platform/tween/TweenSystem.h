#pragma once
// The world's tween service: moves, turns and scales of transforms and tweens of a float through a
// getter and setter, alone or in sequences, advanced once a frame after the animators.
//
// Timing rules:
// - A tween's clock starts when it is created, so one made by a click handler (before the frame's time
//   step) advances by that whole frame, and one made in a frame tick or a routine by nothing until the
//   next frame; in both cases it ends in the same frame as a routine waiting the same time from there.
//   A tween created during the tween pass itself (in a completion callback) is first advanced next frame.
// - The start value is read when the tween first advances (for a sequence member: when the sequence
//   reaches it), not when it is created, so a chain of steps each starts from where the previous ended.
// - A tween ends exactly on its end value in the first frame whose clock reaches its duration.
// - A tween whose target object (or linked owner) is destroyed stops quietly: no callback, no further
//   writes. For a member of a sequence the whole sequence stops this way when it reaches that member.
#include <deque>
#include <functional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/core/FrameSystem.h"
#include "platform/core/Handle.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tween.h"

namespace platform {

class Transform;
class World;

class TweenSystem : public FrameSystem, public Trackable {
public:
    static constexpr FrameSlot Slot = FrameSlot::Tweens;

    explicit TweenSystem(World& world);
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;
    ~TweenSystem() override;

    /// World position to `to`. [Units: seconds of the tween's clock] [Limit: seconds >= 0]
    Tween MoveTo(Transform& target, glm::vec3 to, double seconds);
    /// Local position to `to`.
    Tween LocalMoveTo(Transform& target, glm::vec3 to, double seconds);
    /// World rotation to `to`, by the shorter arc.
    Tween RotateTo(Transform& target, glm::quat to, double seconds);
    /// Local rotation to `to`, by the shorter arc.
    Tween LocalRotateTo(Transform& target, glm::quat to, double seconds);
    /// Local scale to `to`.
    Tween ScaleTo(Transform& target, glm::vec3 to, double seconds);
    /// A float read through `get` and written through `set`, to `to`. With an `owner` the tween stops
    /// quietly once the owner is destroyed.
    Tween FloatTo(std::function<float()> get, std::function<void(float)> set, float to, double seconds,
                  Trackable* owner = nullptr);
    /// An empty sequence; fill it at once with Append, Join, AppendInterval and AppendCallback.
    Sequence CreateSequence();

    /// Tweens and sequences playing, members of sequences included.
    std::size_t PlayingCount() const { return _playing; }

    void Advance(World& world) override;

private:
    friend class Tween;
    friend class Sequence;

    enum class Property : unsigned char {
        Position,
        LocalPosition,
        Rotation,
        LocalRotation,
        LocalScale,
        Float
    };

    /// One entry on a sequence's timeline: a tween or a callback.
    struct Element {
        /// Where the entry starts on the sequence's timeline. [Units: s]
        double start = 0.0;
        TweenId tween;  // generation 0 for a callback
        std::function<void()> callback;
        bool done = false;
    };

    struct Record {
        std::uint32_t generation = 1;
        bool live = false;
        bool isSequence = false;
        bool begun = false;  // the start value has been read
        TweenClock clock = TweenDefaults::Clock;
        Ease ease = TweenDefaults::Easing;
        Property property = Property::Float;
        TweenId parent;  // the sequence driving it, if any
        /// Clocks when the tween was created. [Units: s]
        double createdGame = 0.0;
        double createdReal = 0.0;
        /// [Units: s]
        double duration = 0.0;
        Ref<Trackable> target;  // the transform's object or the float's owner, if any
        Ref<Trackable> link;
        Transform* transform = nullptr;
        glm::vec3 fromVec{0.0f}, toVec{0.0f};
        glm::quat fromRot{1.0f, 0.0f, 0.0f, 0.0f}, toRot{1.0f, 0.0f, 0.0f, 0.0f};
        float fromFloat = 0.0f, toFloat = 0.0f;
        std::function<float()> get;
        std::function<void(float)> set;
        std::function<void()> onComplete;
        // Sequence only.
        std::vector<Element> elements;
        double lastInsertStart = 0.0;
    };

    TweenId Allocate();
    Tween MakeTransformTween(Transform& target, Property property, double seconds);
    Record* Find(TweenId id);
    const Record* Find(TweenId id) const;
    bool IsLive(TweenId id) const { return Find(id) != nullptr; }

    /// Brings tween `id` to `elapsed` seconds of its own time, completing it when that reaches its end.
    void Drive(TweenId id, double elapsed);
    /// Runs a sequence's timeline up to `time`; false when the sequence was stopped meanwhile.
    bool RunTimeline(TweenId id, double time);
    void Begin(Record& s);
    void Apply(Record& s, float progress);
    void Complete(TweenId id);
    /// Frees the tween and, for a sequence, every member still playing; no callbacks.
    void Release(TweenId id);
    void Clear(Record& s);
    void FlushReleased();
    TweenId RootOf(TweenId id) const;

    // Called through the handles.
    void SetEase(TweenId id, Ease ease);
    void SetClock(TweenId id, TweenClock clock);
    void SetOnComplete(TweenId id, std::function<void()> callback);
    void SetLink(TweenId id, Trackable& owner);
    void Kill(TweenId id, bool complete);
    double Duration(TweenId id) const;
    void Insert(TweenId sequence, TweenId tween, bool join);
    void AppendInterval(TweenId sequence, double seconds);
    void AppendCallback(TweenId sequence, std::function<void()> callback);

    World* _world;
    std::deque<Record> _slots;  // a deque: slots stay in place while callbacks create new tweens
    std::vector<std::uint32_t> _free;
    std::vector<std::uint32_t> _released;  // released while tweens were being driven; freed after
    std::vector<TweenId> _active;          // tweens advanced by the system itself (not sequence members)
    std::size_t _playing = 0;
    int _busy = 0;  // depth of passes that are driving tweens
};

}  // namespace platform
