#pragma once
// Plays an animator graph on its object: one layer of named states with clips, switched by triggers,
// float conditions and exit times, posing the object's children and calling the operations that
// components registered when the clip passes an event.
//
// Timing rules:
// - Game time: the time scale applies. The animator advances once a frame, in the animators' slot.
// - Events fire for every event time in (previous time, now], wrapping at a loop's end, so a slow frame
//   never skips one. A state's start time itself counts as reached when the state is entered (by Play
//   or a transition), so an event at time 0 of a clip fires on the first frame the clip plays.
// - Play starts the state at the moment it is called, like a tween or a routine started there: from a
//   click handler (before the frame's time step) the state advances by that whole frame, from a frame
//   tick by nothing until the next frame, from an animation event on the next frame.
// - A transition whose exit time falls inside a frame happens at that moment; the rest of the frame is
//   played in the next state (the end event of "Start" fires, then "Idle" runs on).
// - Transitions switch at once, without blending. Triggers stay set until a transition consumes them
//   or ResetTrigger clears them.
// - A disabled animator, or one on an inactive object, neither advances nor fires; on enabling it goes
//   on from where it stopped.
//
// A culled figure out of view whose state can change only by a call (a trigger, a float, Play ...) or
// at a known state time (its next event or exit time) settles: the animators' pass then only counts its
// clock on, in its own dense entry, without touching the animator, until it comes into view, is called,
// or that time is due. The clock is counted with the same sums as a full advance, so time, events and
// transitions come out to the bit as if it had advanced every frame.
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorGraph.h"
#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Component.h"
#include "platform/render/Frustum.h"

namespace platform {

class Transform;

class Animator : public Component {
    PARKLOOP_COMPONENT(Animator)
public:
    /// Play's layer when none is given; only layer 0 exists.
    static constexpr int kDefaultLayer = -1;
    /// Play's time when none is given: a state already playing goes on, another starts at its beginning.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorGraph> graph);
    /// A copy plays the same graph from the same state with the same parameters; its children are bound
    /// afresh and it has no event handlers (the copied components register their own).
    Animator(const Animator& other);

    /// Replaces the graph; parameters take their defaults and the default state starts.
    void SetGraph(std::shared_ptr<const AnimatorGraph> graph);
    const AnimatorGraph* Graph() const { return _graph.get(); }

    // --- parameters ---
    /// Unknown names are ignored.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;
    /// The index of a trigger for the calls below, looked up once instead of by name every frame; -1 for
    /// an unknown name (which the calls ignore). Valid until the graph is replaced.
    int TriggerIndex(std::string_view name) const;
    void SetTrigger(int index);
    void ResetTrigger(int index);
    /// Whether trigger `index` is set (false for an index the graph does not have).
    bool IsTriggerSet(int index) const { return index >= 0 && index < _triggerCount && TriggerOn(index); }
    /// Whether the graph has trigger `index`.
    bool HasTrigger(int index) const { return index >= 0 && index < _triggerCount; }
    void SetFloat(std::string_view name, float value);
    /// 0 for an unknown name.
    float GetFloat(std::string_view name) const;

    // --- states ---
    /// Plays `state` on layer 0 from `normalizedTime` (0 its start, 1 its end). Layers other than 0 (and
    /// kDefaultLayer) do not exist; playing on them, or an unknown state, does nothing and returns false.
    bool Play(std::string_view state, int layer = kDefaultLayer, float normalizedTime = kKeepTime);
    std::string_view CurrentStateName() const;
    bool IsInState(std::string_view state) const;
    /// Time in the current state, counted on across loops: 2.5 is halfway through a loop's third round.
    double NormalizedTime() const;
    /// [Units: s of state time since the state began]
    double StateTime() const;

    /// Overall playback speed. [Limit: >= 0]
    float Speed() const { return _speed; }
    void SetSpeed(float speed);

    // --- events ---
    /// Registers `handler` for the animation events named `name`. Every handler of a name runs, in
    /// registration order. With an `owner` the handler is skipped once the owner is destroyed.
    void On(std::string name, std::function<void()> handler, Trackable* owner = nullptr);
    void Off(std::string_view name);

    /// Looks the animated children up again (after the hierarchy under the animator changed).
    void Rebind();
    /// Looks up the children its clips animate, for each clip it has not yet: what its first pose of
    /// that clip would do, done ahead (AnimatorSystem, for figures not yet seen). Changes no pose.
    /// Returns the clips it bound now.
    int BindClips();

    // --- culling ---
    /// Poses the children only while they can be seen: `view` (a child holding the figure) active, and
    /// the ball of `radius` around the animator's object inside the main camera's view (when there is a
    /// main camera). Time, transitions and events go on exactly as when seen, and a figure that comes
    /// into view shows the pose of its current time. On/off tracks are applied always (they change what
    /// runs). nullptr switches culling off. [Units: m] [Limit: radius >= 0]
    void SetCulling(SceneObject* view, float radius);
    void RemapRefs(const RefRemap& r) override { r.Remap(_cullView); }
    /// Whether the last advance posed the children (false while culled).
    bool WasPosed() const { return _posed; }
    /// Whether the animator is settled: unseen, and the animators' pass only counts its clock on.
    bool IsSettled() const { return _settled; }
    /// A culled figure with no event handlers and no on/off tracks touches nothing but itself and its
    /// own children as it advances, so the animators' pass may advance it on a worker.
    bool IsSelfContained() const;

    /// Advances to game time `now` and poses the children; called by AnimatorSystem. With a frustum the
    /// culling set by SetCulling applies.
    void Advance(double now, const Frustum* view = nullptr);

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AnimatorSystem;

    struct Handler {
        std::string name;
        std::function<void()> call;
        Ref<Trackable> owner;
        bool removed = false;
    };

    void Enter(int state, float normalizedTime);
    bool TakeTransition();
    bool Holds(const AnimatorGraph::Transition& t) const;
    /// State time of the next exit time after now, or infinity.
    double NextExitTime() const;
    /// State time of the next event of the current clip that a later advance could fire, or infinity.
    double NextEventTime() const;
    /// After a full advance: hands the clock to the animators' pass if nothing but a call or a known
    /// state time can change what this animator does while it stays unseen.
    void Settle();
    /// Takes the clock back from the animators' pass; every call that reads or changes the state or its
    /// inputs does this first.
    void Unsettle() {
        if (_settled)
            TakeClockBack();
    }
    void TakeClockBack();
    bool TriggerOn(int index) const {
        return index < kInlineTriggers
                   ? ((_triggerBits >> index) & 1u) != 0
                   : _moreTriggers[static_cast<std::size_t>(index - kInlineTriggers)] != 0;
    }
    void SetTriggerOn(int index, bool on);
    /// Fires the events between two state times; false when a handler destroyed, stopped or replayed
    /// this animator.
    bool FireEvents(double from, double to, bool includeFrom);
    bool Fire(const std::string& name);
    /// Samples the current clip at the current time: its transform tracks when `transforms`, its on/off
    /// tracks when `switches`.
    void ApplyPose(bool transforms, bool switches);
    /// Whether the children are to be posed this frame (see SetCulling).
    bool Seen(const Frustum* view) const;
    /// Tells the animators' pass whether this one is self-contained.
    void UpdateSelfContained();
    /// A track's target, bound once per clip straight to its transform.
    struct Binding {
        SceneObject* object = nullptr;
        Transform* transform = nullptr;
    };
    const std::vector<Binding>& Bindings(int clip);
    /// Hands the bindings posed last to the animators' pass, which asks for their memory ahead.
    void TellPoseTargets();
    /// Drops the bindings whose objects were destroyed since they were made.
    void CheckBindings();
    SceneObject* Resolve(const std::string& path) const;
    double Now() const;
    double StateSpeed() const;
    const AnimatorGraph::Clip* CurrentClip() const;

    // What the crowd's per-frame trigger calls and the settled test read first, side by side.
    AnimatorSystem* _system = nullptr;
    std::size_t _systemIndex = 0;
    /// Triggers 0..63 as bits (no heap look-up for a trigger); any further ones in _moreTriggers.
    static constexpr int kInlineTriggers = 64;
    std::uint64_t _triggerBits = 0;
    int _triggerCount = 0;
    bool _settled = false;  // the clock and state time are kept by the animators' pass
    /// The bindings of the clip posed last, looked up once rather than through the lists every frame.
    int _poseClip = -1;
    const Binding* _poseTargets = nullptr;
    bool _posed = false;
    bool _fresh = false;  // entered and its start events not yet fired
    int _state = -1;
    /// [Units: s of state time]
    double _time = 0.0;
    /// Game time up to which the animator has advanced. [Units: s]
    double _clock = 0.0;
    float _speed = 1.0f;

    std::shared_ptr<const AnimatorGraph> _graph;
    std::vector<float> _floats;
    std::vector<unsigned char> _moreTriggers;
    std::uint64_t _playSerial = 0;  // bumped by every Play, so an event handler's Play is noticed
    std::vector<std::vector<Binding>> _bindings;  // per clip, per track; built on first use
    /// The same targets as weak handles, read only after a bound object was destroyed somewhere.
    std::vector<std::vector<Ref<SceneObject>>> _bindingRefs;
    std::vector<unsigned char> _bound;
    /// World::PosedObjectsLost when the bindings were last checked.
    std::uint64_t _bindingsChecked = 0;
    Ref<SceneObject> _cullView;
    /// The same view, straight (marked posed, so that its destruction is noticed like a track's).
    SceneObject* _cullObject = nullptr;
    float _cullRadius = 0.0f;
    World* _world = nullptr;
    /// A deque: a handler may register another while it runs. Made by the first On, since most
    /// animators (a crowd's figures) have none and an empty deque still holds a block of memory.
    std::unique_ptr<std::deque<Handler>> _handlers;
    int _dispatching = 0;
};

}  // namespace platform
