#include "platform/tween/TweenSystem.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace platform {

namespace {
// Clocks are sums of frame deltas in floating point: ten frames of 0.1 s add up a hair short of 1 s, and
// a 1 s tween must still end in the tenth frame.
constexpr double kSlack = 1e-9;

/// The tween had a target and the target has been destroyed.
bool Lost(const Ref<Trackable>& ref) {
    return ref.WasSet() && ref.IsEmpty();
}

double Sanitize(double seconds) {
    return seconds > 0.0 ? seconds : 0.0;  // also NaN
}
}  // namespace

TweenSystem::TweenSystem(World& world) : _world(&world) {}

TweenSystem::~TweenSystem() = default;

// ---------------------------------------------------------------------------------------------
// Creation.
// ---------------------------------------------------------------------------------------------
TweenId TweenSystem::Allocate() {
    std::uint32_t index;
    if (!_free.empty()) {
        index = _free.back();
        _free.pop_back();
    } else {
        index = static_cast<std::uint32_t>(_slots.size());
        _slots.emplace_back();
    }
    Record& s = _slots[index];
    const std::uint32_t generation = s.generation;
    std::vector<Element> elements = std::move(s.elements);  // keeps its capacity for the next sequence
    s = Record{};
    s.generation = generation;
    s.elements = std::move(elements);
    s.live = true;
    s.createdGame = _world->GetTime().GameTime();
    s.createdReal = _world->GetTime().RealTime();
    const TweenId id{index, generation};
    _active.push_back(id);
    ++_playing;
    return id;
}

Tween TweenSystem::MakeTransformTween(Transform& target, Property property, double seconds) {
    const TweenId id = Allocate();
    Record& s = _slots[id.index];
    s.property = property;
    s.duration = Sanitize(seconds);
    s.transform = &target;
    s.target = Ref<Trackable>(&target.Object());
    return Tween(this, id);
}

Tween TweenSystem::MoveTo(Transform& target, glm::vec3 to, double seconds) {
    Tween t = MakeTransformTween(target, Property::Position, seconds);
    _slots[t.Id().index].toVec = to;
    return t;
}

Tween TweenSystem::LocalMoveTo(Transform& target, glm::vec3 to, double seconds) {
    Tween t = MakeTransformTween(target, Property::LocalPosition, seconds);
    _slots[t.Id().index].toVec = to;
    return t;
}

Tween TweenSystem::RotateTo(Transform& target, glm::quat to, double seconds) {
    Tween t = MakeTransformTween(target, Property::Rotation, seconds);
    _slots[t.Id().index].toRot = glm::normalize(to);
    return t;
}

Tween TweenSystem::LocalRotateTo(Transform& target, glm::quat to, double seconds) {
    Tween t = MakeTransformTween(target, Property::LocalRotation, seconds);
    _slots[t.Id().index].toRot = glm::normalize(to);
    return t;
}

Tween TweenSystem::ScaleTo(Transform& target, glm::vec3 to, double seconds) {
    Tween t = MakeTransformTween(target, Property::LocalScale, seconds);
    _slots[t.Id().index].toVec = to;
    return t;
}

Tween TweenSystem::FloatTo(std::function<float()> get, std::function<void(float)> set, float to,
                           double seconds, Trackable* owner) {
    const TweenId id = Allocate();
    Record& s = _slots[id.index];
    s.property = Property::Float;
    s.duration = Sanitize(seconds);
    s.get = std::move(get);
    s.set = std::move(set);
    s.toFloat = to;
    if (owner)
        s.target = Ref<Trackable>(owner);
    return Tween(this, id);
}

Sequence TweenSystem::CreateSequence() {
    const TweenId id = Allocate();
    _slots[id.index].isSequence = true;
    _slots[id.index].ease = TweenDefaults::SequenceEasing;
    return Sequence(this, id);
}

// ---------------------------------------------------------------------------------------------
// The frame.
// ---------------------------------------------------------------------------------------------
void TweenSystem::Advance(World& world) {
    const double game = world.GetTime().GameTime();
    const double real = world.GetTime().RealTime();
    ++_busy;
    // Tweens created by callbacks during this pass are appended; they wait for the next frame.
    const std::size_t n = _active.size();
    for (std::size_t k = 0; k < n; ++k) {
        const TweenId id = _active[k];
        const Record* s = Find(id);
        if (!s || IsLive(s->parent))
            continue;
        const double elapsed = s->clock == TweenClock::Real ? real - s->createdReal : game - s->createdGame;
        Drive(id, std::max(0.0, elapsed));
    }
    --_busy;
    std::erase_if(_active, [this](TweenId id) {
        const Record* s = Find(id);
        return !s || IsLive(s->parent);
    });
    FlushReleased();
}

void TweenSystem::Drive(TweenId id, double elapsed) {
    Record* s = Find(id);
    if (!s)
        return;
    if (Lost(s->target) || Lost(s->link)) {
        // Quietly: the callbacks belong to objects that are going away.
        Release(RootOf(id));
        return;
    }
    const bool finished = elapsed + kSlack >= s->duration;
    if (s->isSequence) {
        s->begun = true;
        // The sequence's easing bends its timeline; the curve is held inside the timeline so that an
        // overshooting curve cannot run members past their ends or back before their starts.
        double time = s->duration;
        if (!finished) {
            const float eased = EaseProgress(s->ease, static_cast<float>(elapsed / s->duration));
            time = s->duration * std::clamp(static_cast<double>(eased), 0.0, 1.0);
        }
        if (!RunTimeline(id, time))
            return;
    } else {
        if (!s->begun)
            Begin(*s);
        if (!IsLive(id))
            return;  // the getter stopped it
        Apply(*s, finished ? 1.0f : static_cast<float>(elapsed / s->duration));
        if (!IsLive(id))
            return;  // the setter stopped it
    }
    if (finished)
        Complete(id);
}

bool TweenSystem::RunTimeline(TweenId id, double time) {
    // By index and looking the sequence up again after every call out: a callback may append to this
    // sequence, kill it, or create tweens.
    for (std::size_t i = 0;; ++i) {
        Record* seq = Find(id);
        if (!seq)
            return false;
        if (i >= seq->elements.size())
            return true;
        Element& e = seq->elements[i];
        if (e.done)
            continue;
        if (time + kSlack < e.start)
            return true;  // elements are kept in order of their start
        if (e.tween.generation == 0) {
            e.done = true;
            std::function<void()> callback = std::move(e.callback);
            e.callback = nullptr;
            if (callback)
                callback();
            continue;
        }
        const TweenId member = e.tween;
        const double start = e.start;
        if (IsLive(member))
            Drive(member, std::max(0.0, time - start));
        if (!IsLive(member)) {
            if (Record* again = Find(id))
                again->elements[i].done = true;
        }
    }
}

void TweenSystem::Begin(Record& s) {
    s.begun = true;
    switch (s.property) {
        case Property::Position:
            s.fromVec = s.transform->Position();
            break;
        case Property::LocalPosition:
            s.fromVec = s.transform->LocalPosition();
            break;
        case Property::Rotation:
            s.fromRot = s.transform->Rotation();
            break;
        case Property::LocalRotation:
            s.fromRot = s.transform->LocalRotation();
            break;
        case Property::LocalScale:
            s.fromVec = s.transform->LocalScale();
            break;
        case Property::Float:
            s.fromFloat = s.get ? s.get() : s.toFloat;
            break;
    }
}

void TweenSystem::Apply(Record& s, float progress) {
    // At the end the target value is written as given: from + (to - from) * 1 can miss it by a rounding.
    const bool end = progress >= 1.0f;
    const float e = EaseProgress(s.ease, progress);
    const glm::vec3 v = end ? s.toVec : s.fromVec + (s.toVec - s.fromVec) * e;
    const glm::quat q = end ? s.toRot : glm::normalize(glm::slerp(s.fromRot, s.toRot, e));
    switch (s.property) {
        case Property::Position:
            s.transform->SetPosition(v);
            break;
        case Property::LocalPosition:
            s.transform->SetLocalPosition(v);
            break;
        case Property::Rotation:
            s.transform->SetRotation(q);
            break;
        case Property::LocalRotation:
            s.transform->SetLocalRotation(q);
            break;
        case Property::LocalScale:
            s.transform->SetLocalScale(v);
            break;
        case Property::Float:
            if (s.set)
                s.set(end ? s.toFloat : s.fromFloat + (s.toFloat - s.fromFloat) * e);
            break;
    }
}

void TweenSystem::Complete(TweenId id) {
    Record* s = Find(id);
    if (!s)
        return;
    std::function<void()> callback = std::move(s->onComplete);
    s->onComplete = nullptr;
    // Released before the callback runs, so that the callback sees its handle as finished and may start
    // a new tween on the same target.
    Release(id);
    if (callback)
        callback();
}

// ---------------------------------------------------------------------------------------------
// Release. While tweens are being driven, a released slot keeps its functions (one of them may be
// running) and is reused only after the pass.
// ---------------------------------------------------------------------------------------------
void TweenSystem::Release(TweenId id) {
    Record* s = Find(id);
    if (!s)
        return;
    s->live = false;
    if (++s->generation == 0)
        s->generation = 1;
    --_playing;
    if (s->isSequence) {
        for (std::size_t i = 0; i < s->elements.size(); ++i) {
            const TweenId member = s->elements[i].tween;
            if (member.generation != 0)
                Release(member);
        }
    }
    if (_busy > 0) {
        _released.push_back(id.index);
    } else {
        Clear(*s);
        _free.push_back(id.index);
    }
}

void TweenSystem::Clear(Record& s) {
    s.get = nullptr;
    s.set = nullptr;
    s.onComplete = nullptr;
    s.elements.clear();
    s.target.Reset();
    s.link.Reset();
    s.transform = nullptr;
}

void TweenSystem::FlushReleased() {
    if (_busy > 0)
        return;
    for (std::uint32_t index : _released) {
        Clear(_slots[index]);
        _free.push_back(index);
    }
    _released.clear();
}

// ---------------------------------------------------------------------------------------------
// Lookup and the operations behind the handles.
// ---------------------------------------------------------------------------------------------
TweenSystem::Record* TweenSystem::Find(TweenId id) {
    if (id.generation == 0 || id.index >= _slots.size())
        return nullptr;
    Record& s = _slots[id.index];
    return (s.live && s.generation == id.generation) ? &s : nullptr;
}

const TweenSystem::Record* TweenSystem::Find(TweenId id) const {
    return const_cast<TweenSystem*>(this)->Find(id);
}

TweenId TweenSystem::RootOf(TweenId id) const {
    TweenId current = id;
    while (const Record* s = Find(current)) {
        if (!IsLive(s->parent))
            break;
        current = s->parent;
    }
    return current;
}

void TweenSystem::SetEase(TweenId id, Ease ease) {
    if (Record* s = Find(id))
        s->ease = ease;
}

void TweenSystem::SetClock(TweenId id, TweenClock clock) {
    if (Record* s = Find(id))
        s->clock = clock;
}

void TweenSystem::SetOnComplete(TweenId id, std::function<void()> callback) {
    if (Record* s = Find(id))
        s->onComplete = std::move(callback);
}

void TweenSystem::SetLink(TweenId id, Trackable& owner) {
    if (Record* s = Find(id))
        s->link = Ref<Trackable>(&owner);
}

void TweenSystem::Kill(TweenId id, bool complete) {
    Record* s = Find(id);
    if (!s)
        return;
    if (complete) {
        ++_busy;
        Drive(id, s->duration);
        --_busy;
        // Completing can leave it playing only if a callback appended to it; that part is dropped.
        Release(id);
        FlushReleased();
    } else {
        Release(id);
    }
}

double TweenSystem::Duration(TweenId id) const {
    const Record* s = Find(id);
    return s ? s->duration : 0.0;
}

void TweenSystem::Insert(TweenId sequence, TweenId tween, bool join) {
    Record* seq = Find(sequence);
    Record* t = Find(tween);
    if (!seq || !t || !seq->isSequence || IsLive(t->parent) || RootOf(sequence) == tween)
        return;  // a tween belongs to one sequence, and a sequence cannot hold itself
    const double start = join ? seq->lastInsertStart : seq->duration;
    t->parent = sequence;
    if (!t->isSequence)
        t->begun = false;  // read its start value when the sequence reaches it
    seq->elements.push_back(Element{start, tween, {}, false});
    seq->lastInsertStart = start;
    seq->duration = std::max(seq->duration, start + t->duration);
}

void TweenSystem::AppendInterval(TweenId sequence, double seconds) {
    Record* seq = Find(sequence);
    if (seq && seq->isSequence)
        seq->duration += Sanitize(seconds);
}

void TweenSystem::AppendCallback(TweenId sequence, std::function<void()> callback) {
    Record* seq = Find(sequence);
    if (!seq || !seq->isSequence)
        return;
    seq->elements.push_back(Element{seq->duration, TweenId{}, std::move(callback), false});
    seq->lastInsertStart = seq->duration;
}

}  // namespace platform
