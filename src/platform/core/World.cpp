#include "platform/core/World.h"

#include <algorithm>
#include <atomic>
#include <span>

#include "platform/core/Prefetch.h"

namespace platform {

namespace {
// A frame that would need more physics steps than this (a long stall at high time scale) drops the rest
// rather than spiralling.
constexpr int kMaxPhysicsStepsPerFrame = 50;
// First-frame work may activate further objects whose first frame is due in the same phase (the park
// activates attractions, each of which loads its seats); this bounds a chain that never settles.
constexpr int kMaxFirstFrameRounds = 64;

// How many components ahead a tick pass asks for memory.
constexpr std::size_t kTickLookAhead = 16;

template <class T>
std::unique_ptr<T> TakeOut(std::vector<std::unique_ptr<T>>& owners, std::vector<T*>& list, T* item) {
    std::unique_ptr<T> out;
    auto it = std::find_if(owners.begin(), owners.end(), [&](const auto& p) { return p.get() == item; });
    if (it != owners.end()) {
        out = std::move(*it);
        owners.erase(it);
    }
    auto li = std::find(list.begin(), list.end(), item);
    if (li != list.end())
        list.erase(li);
    return out;
}
/// A child's list is its owner: taking one out hands over its ownership.
std::unique_ptr<SceneObject> TakeOutChild(std::vector<SceneObject*>& children, SceneObject* item) {
    auto it = std::find(children.begin(), children.end(), item);
    if (it == children.end())
        return nullptr;
    children.erase(it);
    return std::unique_ptr<SceneObject>(item);
}
}  // namespace

World::World() = default;

World::~World() {
    _tearingDown = true;
    // Destroy the scene while every service still exists, newest roots first.
    while (!_rootList.empty()) DestroyImmediate(*_rootList.back());
    _deadComponents.clear();
    _deadObjects.clear();
}

// ---------------------------------------------------------------------------------------------
// The frame. Every phase is here, in order; the comments say what each guarantees.
// ---------------------------------------------------------------------------------------------
void World::Step(double realDelta) {
    _stepping = true;
    // 1. Input: the frontend, a test or a scripted file has filled this frame's keys and pointer
    //    events; the UI dispatches them to click handlers.
    RunSlot(FrameSlot::Input);
    if (_observer)
        _observer->PhaseDone("input");

    // 2. Time: real delta measured by the caller (clamped); game delta = real delta x time scale.
    _time.BeginFrame(realDelta);

    // 3. Physics ticks: fixed steps of game time.
    _physicsAccumulator += _time.DeltaTime();
    int steps = 0;
    while (_physicsAccumulator + 1e-9 >= Time::FixedDelta) {
        if (steps++ == kMaxPhysicsStepsPerFrame) {
            _physicsAccumulator = 0.0;
            break;
        }
        Tick(_physicsTicks, &Component::OnPhysicsTick, Component::TickPhysics);
        _physicsAccumulator -= Time::FixedDelta;
    }
    if (_observer)
        _observer->PhaseDone("physics ticks");
    RunSlot(FrameSlot::AfterPhysics);

    // 4. First-frame work: every component that became active since the last frame gets OnFirstFrame
    //    before its first frame tick.
    RunFirstFrames();
    if (_observer)
        _observer->PhaseDone("first frames");

    // 5. Frame ticks in creation order; then the systems that move things every frame (navigation).
    Tick(_frameTicks, &Component::OnFrame, Component::TickFrame);
    if (_observer)
        _observer->PhaseDone("frame ticks");
    RunSlot(FrameSlot::AfterFrameTicks);

    // 6. Timed routines whose wait has elapsed resume (after the ticks of the frame it elapsed in).
    _routines.ResumeDue(_time.GameTime(), _time.FrameCount());
    if (_observer)
        _observer->PhaseDone("routines");

    // 7. Animators advance and fire their events; tweens advance and fire completions.
    RunSlot(FrameSlot::Animators);
    RunSlot(FrameSlot::Tweens);

    // 8. Late ticks.
    Tick(_lateTicks, &Component::OnLateFrame, Component::TickLate);
    if (_observer)
        _observer->PhaseDone("late ticks");

    // 9. Deferred destructions; references to destroyed objects read empty from here on. A requested
    //    scene change happens here too. Deliberately last among the game's phases, so nothing that
    //    ran this frame sees a half-torn tree.
    RunDeferredDestructions();
    ApplyPendingScene();
    ReclaimDestroyed();
    if (_observer)
        _observer->PhaseDone("destructions");

    // 10. The preferences store hands this frame's writes, as one batch, to its writer.
    RunSlot(FrameSlot::EndOfFrame);
    _input.EndFrame();
    _stepping = false;
}

void World::RunSlot(FrameSlot slot) {
    auto it = _slots.find(slot);
    if (it == _slots.end())
        return;
    for (FrameSystem* system : it->second) {
        system->Advance(*this);
        if (_observer)
            _observer->ServiceDone(*system);
    }
}

void World::RunFirstFrames() {
    for (int round = 0; round < kMaxFirstFrameRounds && !_pendingFirstFrame.empty(); ++round) {
        std::vector<Ref<Component>> due;
        due.swap(_pendingFirstFrame);
        for (const Ref<Component>& ref : due) {
            Component* c = ref.Get();
            if (!c || c->_started || !c->_running || c->_dying)
                continue;  // not running now: it waits for its next enable
            c->_started = true;
            c->OnFirstFrame();
        }
    }
}

void World::Tick(std::vector<Component*>& list, TickFn fn, std::uint8_t bit) {
    // Components created during the pass are appended; they start next frame, so the pass stops at
    // the size it began with.
    const std::size_t n = list.size();
    _tickingList = &list;
    for (std::size_t i = 0; i < n; ++i) {
        // The components lie wherever their objects were made: ask for the next ones' flags (and the
        // start of their fields) while this one ticks.
        if (i + kTickLookAhead < n)
            Prefetch(list[i + kTickLookAhead]);
        Component* c = list[i];
        if (c->_destroyed || c->_dying || !(c->_ticks & bit) || !c->_started || !c->_running)
            continue;
        (c->*fn)();
        if (!(c->_ticks & bit))
            _tickListsDirty = true;
    }
    _tickingList = nullptr;
    for (Component* c : _resumedInPass) {
        if (c->_ticks & bit)  // not paused again since
            InsertInOrder(list, *c);
    }
    _resumedInPass.clear();
}

std::vector<Component*>& World::TickList(TickPass pass) {
    switch (pass) {
        case TickPass::Frame:
            return _frameTicks;
        case TickPass::Late:
            return _lateTicks;
        case TickPass::Physics:
            break;
    }
    return _physicsTicks;
}

void World::InsertInOrder(std::vector<Component*>& list, Component& c) {
    // The lists keep creation order (the serials rise), with paused ones taken out.
    auto at = std::lower_bound(list.begin(), list.end(), c._serial,
                               [](const Component* x, std::uint64_t serial) { return x->_serial < serial; });
    if (at == list.end() || *at != &c)
        list.insert(at, &c);
}

void World::PauseTicks(Component& c, TickPass pass) {
    static_assert(static_cast<std::uint8_t>(TickPass::Frame) == Component::TickFrame &&
                  static_cast<std::uint8_t>(TickPass::Late) == Component::TickLate &&
                  static_cast<std::uint8_t>(TickPass::Physics) == Component::TickPhysics);
    const auto bit = static_cast<std::uint8_t>(pass);
    if (!c._created || !(c._ticks & bit))
        return;
    c._ticks &= static_cast<std::uint8_t>(~bit);
    _tickListsDirty = true;  // taken off the list at the end of the frame
}

void World::ResumeTicks(Component& c, TickPass pass) {
    const auto bit = static_cast<std::uint8_t>(pass);
    if (!c._created || c._destroyed || (c._ticks & bit))
        return;
    c._ticks |= bit;
    std::vector<Component*>& list = TickList(pass);
    if (&list == _tickingList)
        _resumedInPass.push_back(&c);
    else
        InsertInOrder(list, c);
}

void World::RunDeferredDestructions() {
    const double now = _time.GameTime();
    // Destroy() with no delay files the object for this frame's end with time -infinity semantics (0).
    std::vector<Ref<SceneObject>> due;
    auto keep = _delayedDestroy.begin();
    for (auto it = _delayedDestroy.begin(); it != _delayedDestroy.end(); ++it) {
        if (it->first <= now + 1e-9) {
            due.push_back(it->second);
        } else {
            *keep++ = std::move(*it);
        }
    }
    _delayedDestroy.erase(keep, _delayedDestroy.end());
    for (const Ref<SceneObject>& ref : due) {
        if (SceneObject* o = ref.Get())
            DestroyImmediate(*o);
    }
}

void World::ReclaimDestroyed() {
    if (_tickListsDirty || !_deadComponents.empty() || !_deadObjects.empty()) {
        auto prune = [](std::vector<Component*>& list, std::uint8_t bit) {
            std::erase_if(list, [bit](Component* c) { return c->_destroyed || !(c->_ticks & bit); });
        };
        prune(_frameTicks, Component::TickFrame);
        prune(_lateTicks, Component::TickLate);
        prune(_physicsTicks, Component::TickPhysics);
        _tickListsDirty = false;
    }
    std::erase_if(_pendingFirstFrame, [](const Ref<Component>& r) { return r.IsEmpty(); });
    _deadComponents.clear();
    _deadObjects.clear();
}

// ---------------------------------------------------------------------------------------------
// Objects and their lifecycle.
// ---------------------------------------------------------------------------------------------
SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    auto owned = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject& o = *owned;
    if (parent && !parent->_destroyed) {
        o._parent = parent;
        parent->_childList.push_back(owned.release());
    } else {
        AttachRoot(std::move(owned));
    }
    PropagateActive(o, o._parent ? o._parent->_activeInHierarchy : true);
    return o;
}

std::unique_ptr<SceneObject> World::CloneTree(const SceneObject& original, RefRemap& remap,
                                              std::vector<Component*>& copies) {
    std::unique_ptr<SceneObject> copy(new SceneObject(*this, original._name));
    copy->_layer = original._layer;
    copy->_activeSelf = original._activeSelf;
    copy->_transform.CopyLocalFrom(original._transform);
    remap.Add(&original, copy.get());
    copy->_components.reserve(original._components.size());
    copy->_childList.reserve(original._childList.size());
    for (const auto& c : original._components) {
        if (c->_destroyed)
            continue;
        std::unique_ptr<Component> cc = c->Clone();
        cc->_object = copy.get();
        remap.Add(c.get(), cc.get());
        copies.push_back(cc.get());
        copy->_components.push_back(std::move(cc));
    }
    for (const SceneObject* child : original._childList) {
        if (child->_destroyed)
            continue;
        auto cc = CloneTree(*child, remap, copies);
        cc->_parent = copy.get();
        copy->_childList.push_back(cc.release());
    }
    return copy;
}

SceneObject& World::Instantiate(const SceneObject& original, SceneObject* parent) {
    RefRemap remap;
    remap.Reserve(64);
    std::vector<Component*> copies;
    copies.reserve(32);
    std::unique_ptr<SceneObject> owned = CloneTree(original, remap, copies);
    remap.Seal();
    for (Component* c : copies) c->RemapRefs(remap);
    _liveComponents += copies.size();
    SceneObject& o = *owned;
    if (parent && !parent->_destroyed) {
        o._parent = parent;
        parent->_childList.push_back(owned.release());
    } else {
        AttachRoot(std::move(owned));
    }
    o._transform._dirty = false;
    o._transform.Invalidate();
    PropagateActive(o, o._parent ? o._parent->_activeInHierarchy : true);
    return o;
}

void World::AttachRoot(std::unique_ptr<SceneObject> object) {
    object->_parent = nullptr;
    _rootList.push_back(object.get());
    _roots.push_back(std::move(object));
}

std::unique_ptr<SceneObject> World::DetachForReparent(SceneObject& object) {
    std::unique_ptr<SceneObject> self;
    if (SceneObject* parent = object._parent) {
        self = TakeOutChild(parent->_childList, &object);
    } else {
        self = TakeOut(_roots, _rootList, &object);
    }
    object._parent = nullptr;
    return self;
}

void World::OnReparented(SceneObject& object) {
    PropagateActive(object, object._parent ? object._parent->_activeInHierarchy : true);
}

void World::OnActiveSelfChanged(SceneObject& object) {
    PropagateActive(object, object._parent ? object._parent->_activeInHierarchy : true);
}

void World::PropagateActive(SceneObject& object, bool parentActive) {
    const bool now = parentActive && object._activeSelf && !object._destroyed;
    if (now == object._activeInHierarchy)
        return;  // nothing below changes either
    object._activeInHierarchy = now;
    // Parent first, then children, both on activation and deactivation. Indices, not iterators:
    // callbacks may add components or children.
    for (std::size_t i = 0; i < object._components.size(); ++i) {
        Component& c = *object._components[i];
        if (c._destroyed)
            continue;
        if (now) {
            Create(c);
            if (object._activeInHierarchy && c._enabled)
                Enable(c);
        } else {
            Disable(c);
            _routines.StopAllOf(&c);
        }
        if (object._activeInHierarchy != now)
            return;  // a callback flipped it back; that call finished the job
    }
    // Over a copy of the children (callbacks may add or move some), kept on the stack for the usual few.
    constexpr std::size_t Few = 16;
    SceneObject* few[Few];
    std::vector<SceneObject*> many;
    std::span<SceneObject*> children;
    if (object._childList.size() <= Few) {
        std::copy(object._childList.begin(), object._childList.end(), few);
        children = std::span<SceneObject*>(few, object._childList.size());
    } else {
        many = object._childList;
        children = many;
    }
    for (SceneObject* child : children) {
        if (!child->_destroyed && child->_parent == &object)
            PropagateActive(*child, object._activeInHierarchy);
    }
}

void World::OnComponentAdded(Component& c) {
    ++_liveComponents;
    if (c._object->_activeInHierarchy) {
        Create(c);
        if (c._enabled && c._object->_activeInHierarchy)
            Enable(c);
    }
}

void World::OnEnabledChanged(Component& c) {
    if (c._destroyed || !c._object->_activeInHierarchy)
        return;
    if (c._enabled) {
        Enable(c);
    } else {
        Disable(c);
    }
}

void World::Create(Component& c) {
    if (c._created)
        return;
    c._created = true;
    c._serial = _nextSerial++;
    // A component goes only on the tick lists of the ticks its class declares; a class that declares
    // none goes on every list, and the base tick it does not override takes it off after one call.
    c._ticks = c.DeclaredTicks();
    if (c._ticks & Component::TickFrame)
        _frameTicks.push_back(&c);
    if (c._ticks & Component::TickLate)
        _lateTicks.push_back(&c);
    if (c._ticks & Component::TickPhysics)
        _physicsTicks.push_back(&c);
    c.OnCreate();
}

void World::Enable(Component& c) {
    if (c._running || c._destroyed)
        return;
    c._running = true;
    c.OnEnable();
    if (!c._started)
        _pendingFirstFrame.emplace_back(&c);
}

void World::Disable(Component& c) {
    if (!c._running)
        return;
    c._running = false;
    c.OnDisable();
}

void World::Destroy(SceneObject& object, float delay) {
    if (object._destroyed)
        return;
    _delayedDestroy.emplace_back(_time.GameTime() + (delay > 0.0f ? delay : 0.0f), Ref<SceneObject>(&object));
    if (delay <= 0.0f && _stepping)
        StopForDestruction(object);
}

void World::StopForDestruction(SceneObject& object) {
    // The tree is torn down at the end of the frame, but from now on it takes no part in it: a pass
    // that is running skips it (a level copy replaced mid-frame must not act on this frame's input), and
    // its routines and first frames never come.
    for (auto& c : object._components) {
        c->_dying = true;
        _routines.StopAllOf(c.get());
    }
    for (SceneObject* child : object._childList) StopForDestruction(*child);
}

void World::Destroy(Component& component) {
    DestroyImmediate(component);
}

void World::DestroyImmediate(SceneObject& object) {
    if (object._destroyed)
        return;
    // First the subtree stops running (OnDisable, routines stopped), then it is torn down.
    if (object._activeInHierarchy) {
        bool self = object._activeSelf;
        object._activeSelf = false;
        PropagateActive(object, false);
        object._activeSelf = self;
    }
    DestroyTree(object);
    std::unique_ptr<SceneObject> owned = DetachForReparent(object);
    if (owned)
        _deadObjects.push_back(std::move(owned));
}

void World::DestroyTree(SceneObject& object) {
    object._destroyed = true;
    if (object._posed)
        ++_posedLost;
    for (auto it = object._childList.rbegin(); it != object._childList.rend(); ++it) DestroyTree(**it);
    for (auto& c : object._components) DestroyComponentNow(*c);
    object.MarkDestroyed();
}

void World::DestroyComponentNow(Component& c) {
    if (c._destroyed)
        return;
    Disable(c);
    _routines.StopAllOf(&c);
    c._destroyed = true;
    if (c._created)
        c.OnDestroy();
    c.MarkDestroyed();
    --_liveComponents;
    _tickListsDirty = true;
}

void World::DestroyImmediate(Component& component) {
    if (component._destroyed)
        return;
    DestroyComponentNow(component);
    SceneObject& o = *component._object;
    auto it = std::find_if(o._components.begin(), o._components.end(),
                           [&](const auto& p) { return p.get() == &component; });
    if (it != o._components.end()) {
        _deadComponents.push_back(std::move(*it));
        o._components.erase(it);
    }
}

void World::DontDestroyOnLoad(SceneObject& object) {
    SceneObject* root = &object;
    while (root->_parent) root = root->_parent;
    root->_surviveSceneLoad = true;
}

SceneObject* World::Find(std::string_view name) const {
    for (SceneObject* root : _rootList) {
        if (!root->_activeInHierarchy)
            continue;
        if (*root->_name == name)
            return root;
        // FindChild searches inactive children too; keep only active ones.
        std::vector<SceneObject*> stack(root->_childList.rbegin(), root->_childList.rend());
        while (!stack.empty()) {
            SceneObject* o = stack.back();
            stack.pop_back();
            if (!o->_activeInHierarchy)
                continue;
            if (*o->_name == name)
                return o;
            stack.insert(stack.end(), o->_childList.rbegin(), o->_childList.rend());
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Scenes.
// ---------------------------------------------------------------------------------------------
void World::RegisterScene(std::string name, SceneBuilder builder) {
    _scenes[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const {
    return _scenes.find(name) != _scenes.end();
}

bool World::LoadScene(std::string_view name) {
    if (!HasScene(name))
        return false;
    _pendingScene = std::string(name);
    return true;
}

bool World::LoadSceneNow(std::string_view name) {
    auto it = _scenes.find(name);
    if (it == _scenes.end())
        return false;
    std::vector<SceneObject*> roots = _rootList;
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) {
        if (!(*r)->_surviveSceneLoad)
            DestroyImmediate(**r);
    }
    _sceneName = it->first;
    SceneBuilder builder = it->second;  // the builder may register scenes itself
    builder(*this);
    return true;
}

void World::ApplyPendingScene() {
    if (_pendingScene.empty())
        return;
    std::string name;
    name.swap(_pendingScene);
    LoadSceneNow(name);
}

std::size_t World::NextSystemIndex() {
    static std::atomic<std::size_t> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

void World::AddSystem(std::type_index type, std::size_t index, FrameSlot slot,
                      std::unique_ptr<FrameSystem> system) {
    FrameSystem* raw = system.get();
    if (index >= _systemsByIndex.size())
        _systemsByIndex.resize(index + 1, nullptr);
    _systemsByIndex[index] = raw;
    auto old = _systems.find(type);
    if (old != _systems.end()) {
        for (auto& [s, list] : _slots) std::erase(list, old->second.get());
        _systems.erase(old);
    }
    _systems.emplace(type, std::move(system));
    if (slot != FrameSlot::None)
        _slots[slot].push_back(raw);
}

}  // namespace platform
