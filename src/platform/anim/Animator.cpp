#include "platform/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/AnimatorSystem.h"
#include "platform/anim/TrackSampling.h"
#include "platform/core/World.h"
#include "platform/ui/UICanvasGroup.h"

namespace platform {

namespace {
// A ring of states that leave at once (exit time 0, zero-length clips) would otherwise spin forever in
// one frame; the rest of the ring runs in the next frames.
constexpr int kMaxTransitionsPerFrame = 8;
// A very short looping clip at a high speed could pass thousands of rounds in one frame; only the last
// rounds fire their events then.
constexpr long long kMaxLoopsPerFrame = 64;
constexpr double kSlack = AnimatorSystem::kSlack;

bool Lost(const Ref<Trackable>& ref) {
    return ref.WasSet() && ref.IsEmpty();
}

/// The names a clip's tracks look for below the animator's object, each with the first object of that
/// name in the order SceneObject::FindChild searches (depth first, children in order).
struct DeepNames {
    static constexpr std::size_t Capacity = 16;
    const std::string* name[Capacity];
    SceneObject* found[Capacity];
    std::size_t count = 0;
    std::size_t left = 0;
};

/// One walk of `parent`'s subtree for every name of `names` still unfound; stops once all are found.
void FindFirst(const SceneObject& parent, DeepNames& names) {
    for (SceneObject* child : parent.Children()) {
        for (std::size_t k = 0; k < names.count; ++k) {
            if (names.found[k] == nullptr && child->Name() == *names.name[k]) {
                names.found[k] = child;
                --names.left;
            }
        }
        if (names.left == 0)
            return;
        FindFirst(*child, names);
        if (names.left == 0)
            return;
    }
}

}  // namespace

Animator::Animator(std::shared_ptr<const AnimatorGraph> graph) {
    SetGraph(std::move(graph));
}

Animator::Animator(const Animator& other)
    : Component(other),
      _triggerBits(other._triggerBits),
      _triggerCount(other._triggerCount),
      _fresh(other._fresh),
      _state(other._state),
      _time(other.StateTime()),
      _speed(other._speed),
      _graph(other._graph),
      _floats(other._floats),
      _moreTriggers(other._moreTriggers),
      _cullView(other._cullView),
      _cullRadius(other._cullRadius) {
    if (_graph) {
        _bindings.resize(_graph->Clips().size());
        _bindingRefs.resize(_graph->Clips().size());
        _bound.assign(_graph->Clips().size(), 0);
    }
}

void Animator::SetGraph(std::shared_ptr<const AnimatorGraph> graph) {
    Unsettle();
    _graph = std::move(graph);
    _floats.clear();
    _triggerBits = 0;
    _triggerCount = 0;
    _moreTriggers.clear();
    _bindings.clear();
    _bindingRefs.clear();
    _bound.clear();
    _poseClip = -1;
    _poseTargets = nullptr;
    TellPoseTargets();
    _state = -1;
    if (!_graph)
        return;
    for (const FloatParameter& f : _graph->Floats()) _floats.push_back(f.defaultValue);
    _triggerCount = static_cast<int>(_graph->Triggers().size());
    if (_triggerCount > kInlineTriggers)
        _moreTriggers.assign(static_cast<std::size_t>(_triggerCount - kInlineTriggers), 0);
    _bindings.resize(_graph->Clips().size());
    _bindingRefs.resize(_graph->Clips().size());
    _bound.assign(_graph->Clips().size(), 0);
    Enter(_graph->DefaultState(), 0.0f);
    UpdateSelfContained();
}

// ---------------------------------------------------------------------------------------------
// Parameters and states.
// ---------------------------------------------------------------------------------------------
void Animator::SetTrigger(std::string_view name) {
    if (_graph)
        SetTrigger(_graph->FindTrigger(name));
}

void Animator::ResetTrigger(std::string_view name) {
    if (_graph)
        ResetTrigger(_graph->FindTrigger(name));
}

bool Animator::IsTriggerSet(std::string_view name) const {
    if (!_graph)
        return false;
    const int i = _graph->FindTrigger(name);
    return i >= 0 && TriggerOn(i);
}

int Animator::TriggerIndex(std::string_view name) const {
    return _graph ? _graph->FindTrigger(name) : -1;
}

// A crowd sets the trigger of its figure's current state every frame; one already set changes nothing,
// so a settled figure stays settled.
void Animator::SetTrigger(int index) {
    if (index >= 0 && index < _triggerCount && !TriggerOn(index)) {
        Unsettle();
        SetTriggerOn(index, true);
    }
}

// Clearing a trigger cannot make a transition hold, so a settled animator stays settled.
void Animator::ResetTrigger(int index) {
    if (index >= 0 && index < _triggerCount && TriggerOn(index))
        SetTriggerOn(index, false);
}

void Animator::SetTriggerOn(int index, bool on) {
    if (index < kInlineTriggers) {
        const std::uint64_t bit = std::uint64_t{1} << index;
        _triggerBits = on ? _triggerBits | bit : _triggerBits & ~bit;
    } else {
        _moreTriggers[static_cast<std::size_t>(index - kInlineTriggers)] = on ? 1 : 0;
    }
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!_graph)
        return;
    if (int i = _graph->FindFloat(name); i >= 0 && !(_floats[i] == value)) {
        Unsettle();
        _floats[i] = value;
    }
}

float Animator::GetFloat(std::string_view name) const {
    if (!_graph)
        return 0.0f;
    const int i = _graph->FindFloat(name);
    return i >= 0 ? _floats[i] : 0.0f;
}

bool Animator::Play(std::string_view state, int layer, float normalizedTime) {
    if (!_graph || (layer != kDefaultLayer && layer != 0))
        return false;
    const int index = _graph->FindState(state);
    if (index < 0)
        return false;
    const bool keepTime = std::isinf(normalizedTime) && normalizedTime < 0.0f;
    if (keepTime && index == _state)
        return true;
    Unsettle();
    Enter(index, keepTime || !(normalizedTime >= 0.0f) ? 0.0f : normalizedTime);
    ++_playSerial;
    if (IsCreated())
        _clock = Now();  // the state begins now, not at the last advance
    return true;
}

std::string_view Animator::CurrentStateName() const {
    if (!_graph || _state < 0)
        return {};
    return _graph->States()[_state].name;
}

bool Animator::IsInState(std::string_view state) const {
    return _graph && _state >= 0 && _graph->States()[_state].name == state;
}

double Animator::NormalizedTime() const {
    const AnimatorGraph::Clip* clip = CurrentClip();
    if (!clip || clip->length <= 0.0f)
        return _fresh ? 0.0 : 1.0;  // nothing to play: over as soon as it has begun
    return StateTime() / clip->length;
}

double Animator::StateTime() const {
    return _settled ? _system->EntryOf(*this).time : _time;
}

void Animator::SetSpeed(float speed) {
    speed = speed > 0.0f ? speed : 0.0f;
    if (speed != _speed) {
        Unsettle();
        _speed = speed;
    }
}

void Animator::Enter(int state, float normalizedTime) {
    _state = state;
    const AnimatorGraph::Clip* clip = CurrentClip();
    _time = clip ? static_cast<double>(normalizedTime) * clip->length : 0.0;
    _fresh = true;
}

const AnimatorGraph::Clip* Animator::CurrentClip() const {
    if (!_graph || _state < 0)
        return nullptr;
    const int clip = _graph->States()[_state].clip;
    return clip >= 0 ? &_graph->Clips()[clip] : nullptr;
}

double Animator::StateSpeed() const {
    const AnimatorGraph::State& s = _graph->States()[_state];
    double speed = static_cast<double>(s.speed) * _speed;
    if (s.speedParameter >= 0)
        speed *= std::max(0.0f, _floats[s.speedParameter]);
    return speed;
}

double Animator::Now() const {
    return GetWorld().GetTime().GameTime();
}

// ---------------------------------------------------------------------------------------------
// The frame.
// ---------------------------------------------------------------------------------------------
void Animator::Advance(double now, const Frustum* view) {
    Unsettle();
    double remaining = std::max(0.0, now - _clock);  // [Units: s of game time]
    _clock = now;
    if (!_graph || _state < 0)
        return;
    int transitions = 0;
    for (;;) {
        if (_fresh) {
            _fresh = false;
            if (!FireEvents(_time, _time, true))
                return;
        }
        if (transitions < kMaxTransitionsPerFrame && TakeTransition()) {
            ++transitions;
            continue;
        }
        const double speed = StateSpeed();
        if (remaining <= 0.0 || speed <= 0.0)
            break;
        double step = remaining * speed;  // [Units: s of state time]
        bool cut = false;
        if (transitions < kMaxTransitionsPerFrame) {
            // Stop at an exit time inside this frame so that the transition happens at its moment.
            const double exit = NextExitTime();
            if (exit < _time + step) {
                step = exit - _time;
                cut = true;
            }
        }
        const double from = _time;
        _time += step;
        remaining = cut ? remaining - step / speed : 0.0;
        if (!FireEvents(from, _time, false))
            return;
        // Round again: a transition due now (an exit time just reached, a trigger an event set) is
        // taken in this frame; with no time left the loop then ends.
    }
    if (_world->PosedObjectsLost() != _bindingsChecked)
        CheckBindings();
    _posed = Seen(view);
    ApplyPose(_posed, true);
    // Only with no transition left untried: one held back by the cap on transitions a frame is due.
    if (!_posed && transitions < kMaxTransitionsPerFrame)
        Settle();
}

void Animator::Settle() {
    // Seen figures are posed every frame, and on/off tracks are applied every frame seen or not.
    if (!_system || !_cullView.WasSet())
        return;
    const AnimatorGraph::Clip* clip = CurrentClip();
    if ((clip && clip->hasSwitches) || !IsActiveAndEnabled())
        return;
    AnimatorSystem::Entry& e = _system->EntryOf(*this);
    e.cullView = _cullObject;
    e.cullRadius = _cullRadius;
    e.clock = _clock;
    e.time = _time;
    e.speed = StateSpeed();
    e.wakeAt = std::min(NextExitTime(), NextEventTime());
    e.settled = true;
    _settled = true;
}

void Animator::TakeClockBack() {
    AnimatorSystem::Entry& e = _system->EntryOf(*this);
    _clock = e.clock;
    _time = e.time;
    e.settled = false;
    _settled = false;
}

void Animator::SetCulling(SceneObject* view, float radius) {
    Unsettle();
    _cullView = Ref<SceneObject>(view);
    _cullObject = nullptr;
    _cullRadius = radius > 0.0f ? radius : 0.0f;
    if (_world && view) {  // created already: otherwise OnCreate takes the view
        _world->MarkPosed(*view);
        _cullObject = view;
    }
    UpdateSelfContained();
}

bool Animator::Seen(const Frustum* view) const {
    if (!_cullView.WasSet())
        return true;
    const SceneObject* figure = _cullObject;
    if (!figure || !figure->ActiveInHierarchy())
        return false;
    return !view || view->IntersectsSphere(GetTransform().Position(), _cullRadius);
}

bool Animator::Holds(const AnimatorGraph::Transition& t) const {
    if (t.trigger >= 0 && !TriggerOn(t.trigger))
        return false;
    if (t.exitTime >= 0.0f) {
        const AnimatorGraph::Clip* clip = CurrentClip();
        const double length = clip ? clip->length : 0.0;
        if (length > 0.0 ? _time + kSlack < t.exitTime * length : (_fresh && t.exitTime > 0.0f))
            return false;
    }
    for (const AnimatorGraph::Condition& c : t.conditions) {
        const float v = _floats[c.parameter];
        if (c.mode == FloatCondition::Mode::Greater ? !(v > c.threshold) : !(v < c.threshold))
            return false;
    }
    return true;
}

bool Animator::TakeTransition() {
    const AnimatorGraph::Transition* taken = nullptr;
    for (const AnimatorGraph::Transition& t : _graph->AnyState()) {
        if (t.to == _state && !t.canTransitionToSelf)
            continue;
        if (Holds(t)) {
            taken = &t;
            break;
        }
    }
    if (!taken) {
        for (const AnimatorGraph::Transition& t : _graph->States()[_state].transitions) {
            if (Holds(t)) {
                taken = &t;
                break;
            }
        }
    }
    if (!taken)
        return false;
    if (taken->trigger >= 0)
        SetTriggerOn(taken->trigger, false);
    Enter(taken->to, taken->offset);
    return true;
}

double Animator::NextExitTime() const {
    double best = std::numeric_limits<double>::infinity();
    const AnimatorGraph::Clip* clip = CurrentClip();
    if (!clip || clip->length <= 0.0f)
        return best;
    auto consider = [&](const std::vector<AnimatorGraph::Transition>& list) {
        for (const AnimatorGraph::Transition& t : list) {
            if (t.exitTime < 0.0f)
                continue;
            const double at = static_cast<double>(t.exitTime) * clip->length;
            if (at > _time + kSlack && at < best)
                best = at;
        }
    };
    consider(_graph->AnyState());
    consider(_graph->States()[_state].transitions);
    return best;
}

double Animator::NextEventTime() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    const AnimatorGraph::Clip* clip = CurrentClip();
    if (!clip || clip->events.empty())
        return kNever;
    const std::vector<AnimationEvent>& events = clip->events;  // in time order
    if (!clip->loop) {
        // FireEvents clamps to the clip's end and fires what lies past the start of its range.
        const double lo = std::min(_time, static_cast<double>(clip->length));
        for (const AnimationEvent& e : events) {
            if (e.time > lo + kSlack)
                return e.time;
        }
        return kNever;
    }
    // The first event time of the rounds near now, reckoned as FireEvents reckons it (round start plus
    // event time), that lies past what a range starting now leaves out.
    const double length = clip->length;
    const long long round = static_cast<long long>(std::floor(_time / length));
    for (long long k = round - 1; k <= round + 2; ++k) {
        const double base = static_cast<double>(k) * length;
        for (const AnimationEvent& e : events) {
            const double t = base + e.time;
            if (t > _time + kSlack)
                return t;
        }
    }
    return -kNever;  // nothing found (a clip too short to count rounds of): never coast
}

bool Animator::FireEvents(double from, double to, bool includeFrom) {
    const AnimatorGraph::Clip* clip = CurrentClip();
    if (!clip || clip->events.empty())
        return true;
    // Both ends are moved by the same slack, so consecutive frames still split the timeline without a
    // gap or an overlap, and an event at the very end is reached by a sum of deltas a hair short of it.
    auto inRange = [&](double t, double lo, double hi, bool closed) {
        return t <= hi + kSlack && (closed ? t >= lo - kSlack : t > lo + kSlack);
    };
    // A handler may change the state, and with it the clip; this call then returns at once, so the
    // clip's events stay valid while they are walked.
    const std::vector<AnimationEvent>& events = clip->events;
    const double length = clip->length;
    if (!clip->loop) {
        // A clip that does not loop holds at its end: nothing past it fires, and its end fires once.
        const double lo = std::min(from, length), hi = std::min(to, length);
        if (hi < lo || (hi == lo && !includeFrom))
            return true;
        for (const AnimationEvent& e : events) {
            if (e.time > hi + kSlack)
                break;
            if (inRange(e.time, lo, hi, includeFrom) && !Fire(e.function))
                return false;
        }
        return true;
    }
    long long first = static_cast<long long>(std::floor((from - kSlack) / length));
    const long long last = static_cast<long long>(std::floor((to + kSlack) / length));
    if (last - first > kMaxLoopsPerFrame) {
        first = last - kMaxLoopsPerFrame;
        from = static_cast<double>(first) * length;
        includeFrom = true;
    }
    for (long long k = first; k <= last; ++k) {
        const double base = static_cast<double>(k) * length;
        for (const AnimationEvent& e : events) {
            const double t = base + e.time;
            if (t > to + kSlack)
                break;
            if (inRange(t, from, to, includeFrom) && !Fire(e.function))
                return false;
        }
    }
    return true;
}

bool Animator::Fire(const std::string& name) {
    // The handler may destroy this animator's object; the memory stays until the end of the frame, so
    // reading our own fields here is safe, but nothing more may be done once the Ref reads empty.
    if (!_handlers)
        return true;  // nobody listens
    const Ref<Animator> self(this);
    const std::uint64_t serial = _playSerial;
    bool goOn = true;
    ++_dispatching;
    std::deque<Handler>& handlers = *_handlers;
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        Handler& h = handlers[i];
        if (h.removed || h.name != name || Lost(h.owner) || !h.call)
            continue;
        h.call();
        if (!self || !IsActiveAndEnabled() || _playSerial != serial) {
            goOn = false;
            break;
        }
    }
    if (--_dispatching == 0)
        std::erase_if(handlers, [](const Handler& h) { return h.removed; });
    return goOn;
}

void Animator::ApplyPose(bool transforms, bool switches) {
    const AnimatorGraph::Clip* clip = CurrentClip();
    if (!clip || clip->tracks.empty() || !(transforms || (switches && clip->hasSwitches)))
        return;
    double t = std::min(_time, static_cast<double>(clip->length));
    if (clip->loop) {
        t = std::fmod(_time, static_cast<double>(clip->length));
        if (t < 0.0)
            t += clip->length;
    }
    const float time = static_cast<float>(t);
    const int clipIndex = _graph->States()[_state].clip;
    if (clipIndex != _poseClip) {
        _poseTargets = Bindings(clipIndex).data();
        _poseClip = clipIndex;
        TellPoseTargets();
    }
    const Binding* targets = _poseTargets;
    for (std::size_t i = 0; i < clip->tracks.size(); ++i) {
        const Binding& target = targets[i];
        if (!target.transform)
            continue;
        const AnimationTrack& track = clip->tracks[i];
        Transform& x = *target.transform;
        switch (track.property) {
            case TrackProperty::LocalPosition:
                if (transforms)
                    x.SetLocalPosition(glm::vec3(SampleLinear(track, time)));
                break;
            case TrackProperty::LocalRotation:
                if (transforms)
                    x.SetLocalRotation(SampleRotation(track, time));
                break;
            case TrackProperty::LocalEulerAngles:
                if (transforms)
                    x.SetLocalEulerAngles(glm::vec3(SampleLinear(track, time)));
                break;
            case TrackProperty::LocalScale:
                if (transforms)
                    x.SetLocalScale(glm::vec3(SampleLinear(track, time)));
                break;
            case TrackProperty::Active:
                if (switches)
                    target.object->SetActive(SampleStep(track, time).x != 0.0f);
                break;
            case TrackProperty::Alpha:
                // Like the on/off switches, a fade shows whether or not a camera sees the object.
                if (switches) {
                    UICanvasGroup* group = target.object->GetComponent<UICanvasGroup>();
                    if (!group)
                        group = &target.object->AddComponent<UICanvasGroup>();
                    group->SetAlpha(SampleLinear(track, time).x);
                }
                break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Bindings and handlers.
// ---------------------------------------------------------------------------------------------
const std::vector<Animator::Binding>& Animator::Bindings(int clip) {
    World& world = *_world;
    if (!_bound[clip]) {
        const std::vector<AnimationTrack>& tracks = _graph->Clips()[clip].tracks;
        std::vector<Binding>& list = _bindings[clip];
        std::vector<Ref<SceneObject>>& refs = _bindingRefs[clip];
        list.assign(tracks.size(), Binding{});
        refs.clear();
        refs.reserve(tracks.size());
        // Each track's target as Resolve finds it; the names that are no child of the object itself are
        // looked for below it in one walk of the subtree rather than one walk each (a figure's limbs).
        DeepNames deep;
        std::size_t deepTrack[DeepNames::Capacity];
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const std::string& path = tracks[i].path;
            if (path.empty() || path.find('/') != std::string::npos) {
                list[i].object = Resolve(path);
                continue;
            }
            for (SceneObject* child : Object().Children()) {
                if (!child->IsDestroyed() && child->Name() == path) {
                    list[i].object = child;
                    break;
                }
            }
            if (list[i].object)
                continue;
            if (deep.count == DeepNames::Capacity) {
                list[i].object = Object().FindChild(path);
                continue;
            }
            deepTrack[deep.count] = i;
            deep.name[deep.count] = &path;
            deep.found[deep.count] = nullptr;
            ++deep.count;
        }
        if (deep.count > 0) {
            deep.left = deep.count;
            FindFirst(Object(), deep);
            for (std::size_t k = 0; k < deep.count; ++k) list[deepTrack[k]].object = deep.found[k];
        }
        for (Binding& binding : list) {
            SceneObject* o = binding.object;
            if (o) {
                world.MarkPosed(*o);
                binding.transform = &o->GetTransform();
            }
            refs.emplace_back(o);
        }
        _bound[clip] = 1;
    }
    return _bindings[clip];
}

void Animator::CheckBindings() {
    // Some object that an animator poses was destroyed: whichever of ours are gone are dropped, so no
    // binding outlives its object (whose memory goes at the end of the frame).
    _bindingsChecked = _world->PosedObjectsLost();
    _cullObject = _cullView.Get();
    for (std::size_t c = 0; c < _bindings.size(); ++c) {
        if (!_bound[c])
            continue;
        for (std::size_t i = 0; i < _bindings[c].size(); ++i) {
            if (_bindings[c][i].object && !_bindingRefs[c][i])
                _bindings[c][i] = Binding{};
        }
    }
}

SceneObject* Animator::Resolve(const std::string& path) const {
    SceneObject* root = &Object();
    if (path.empty())
        return root;
    if (path.find('/') == std::string::npos) {
        for (SceneObject* child : root->Children()) {
            if (!child->IsDestroyed() && child->Name() == path)
                return child;
        }
        return root->FindChild(path);
    }
    SceneObject* current = root;
    std::size_t begin = 0;
    while (current && begin <= path.size()) {
        std::size_t end = path.find('/', begin);
        if (end == std::string::npos)
            end = path.size();
        const std::string_view part(path.data() + begin, end - begin);
        SceneObject* next = nullptr;
        for (SceneObject* child : current->Children()) {
            if (!child->IsDestroyed() && child->Name() == part) {
                next = child;
                break;
            }
        }
        current = next;
        begin = end + 1;
    }
    return current;
}

int Animator::BindClips() {
    // A figure seen first may be in any of its states by then (a guest held in "Idle" walks on).
    int bound = 0;
    for (std::size_t clip = 0; clip < _bound.size(); ++clip) {
        if (!_bound[clip]) {
            Bindings(static_cast<int>(clip));
            ++bound;
        }
    }
    return bound;
}

void Animator::Rebind() {
    std::fill(_bound.begin(), _bound.end(), 0);
    _poseClip = -1;
    _poseTargets = nullptr;
    TellPoseTargets();
}

void Animator::TellPoseTargets() {
    if (!_system)
        return;
    AnimatorSystem::Entry& e = _system->EntryOf(*this);
    e.poseTargets = _poseTargets;
    e.poseCount = _poseTargets ? static_cast<std::uint32_t>(_graph->Clips()[_poseClip].tracks.size()) : 0;
}

void Animator::On(std::string name, std::function<void()> handler, Trackable* owner) {
    Handler h;
    h.name = std::move(name);
    h.call = std::move(handler);
    if (owner)
        h.owner = Ref<Trackable>(owner);
    if (!_handlers)
        _handlers = std::make_unique<std::deque<Handler>>();
    _handlers->push_back(std::move(h));
    UpdateSelfContained();
}

void Animator::Off(std::string_view name) {
    if (!_handlers)
        return;
    for (Handler& h : *_handlers) {
        if (h.name == name)
            h.removed = true;
    }
    if (_dispatching == 0)
        std::erase_if(*_handlers, [](const Handler& h) { return h.removed; });
    UpdateSelfContained();
}

bool Animator::IsSelfContained() const {
    if (!_cullView.WasSet() || !_graph)
        return false;
    for (const AnimatorGraph::Clip& clip : _graph->Clips()) {
        if (clip.hasSwitches)
            return false;
    }
    if (_handlers) {
        for (const Handler& h : *_handlers) {
            if (!h.removed)
                return false;
        }
    }
    return true;
}

void Animator::UpdateSelfContained() {
    if (_system)
        _system->SetSelfContained(*this, IsSelfContained());
}

// ---------------------------------------------------------------------------------------------
// Life.
// ---------------------------------------------------------------------------------------------
void Animator::OnCreate() {
    _world = &GetWorld();
    if (SceneObject* view = _cullView.Get())
        _world->MarkPosed(*view);
    CheckBindings();
    _system = &GetWorld().GetSystem<AnimatorSystem>();
    _system->Add(*this);
    _clock = Now();
}

void Animator::OnEnable() {
    // Time spent disabled does not count.
    Unsettle();
    _clock = Now();
}

void Animator::OnDisable() {
    // The pass skips a disabled animator; a settled one would be counted on.
    Unsettle();
}

void Animator::OnDestroy() {
    Unsettle();
    if (_system)
        _system->Remove(*this);
    _system = nullptr;
}

}  // namespace platform
