#pragma once
// The scene framework's root: owns every scene object, the clocks, input, timed routines and the
// platform services, and runs the frame (World::Step) in its fixed order of phases.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FrameSystem.h"
#include "platform/core/Input.h"
#include "platform/core/Routines.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

class World {
public:
    World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    /// Destroys every object (their OnDestroy runs, so static instances clear) and then the services.
    ~World();

    /// Runs one frame. `realDelta` is the measured real time since the last frame (seconds); it is
    /// clamped to Time::MaxDelta.
    void Step(double realDelta);

    Time& GetTime() { return _time; }
    const Time& GetTime() const { return _time; }
    Input& GetInput() { return _input; }
    Routines& GetRoutines() { return _routines; }

    // --- objects ---
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    /// Copies `original` with its whole subtree and all components; references between objects and
    /// components inside the copied tree are remapped to the copy. The copy keeps the original's
    /// local pose and active flag, under `parent` (nullptr: scene root).
    SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    /// Destroys the object and its subtree at the end of this frame, or `delay` seconds of game time
    /// later. Without a delay, called while a frame runs, the subtree stops at once: no more ticks,
    /// first frames or routines in the rest of this frame, even in the pass that is running. Called
    /// between frames it runs the next frame as usual and is destroyed at that frame's end.
    void Destroy(SceneObject& object, float delay = 0.0f);
    void Destroy(Component& component);
    /// Destroys at once: OnDisable/OnDestroy run now and references read empty now; the memory is
    /// reclaimed at the end of the frame, so passes that are iterating stay safe.
    void DestroyImmediate(SceneObject& object);
    void DestroyImmediate(Component& component);
    /// Keeps the root of `object`'s hierarchy when another scene is loaded.
    void DontDestroyOnLoad(SceneObject& object);

    /// First active object with that name, depth first from the roots.
    SceneObject* Find(std::string_view name) const;
    const std::vector<SceneObject*>& Roots() const { return _rootList; }
    std::size_t LiveComponentCount() const { return _liveComponents; }

    // --- scenes ---
    using SceneBuilder = std::function<void(World&)>;
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    /// Replaces the current scene at the end of this frame (objects marked DontDestroyOnLoad stay).
    /// Returns false, and changes nothing, for an unknown name.
    bool LoadScene(std::string_view name);
    /// Replaces the current scene now (start-up and tests).
    bool LoadSceneNow(std::string_view name);
    const std::string& ActiveSceneName() const { return _sceneName; }

    // --- services ---
    /// The world's one service of type S, created on first use. S derives from FrameSystem, is
    /// constructible from World&, and names its slot as `static constexpr FrameSlot Slot`.
    template <class S>
    S& GetSystem();
    template <class S>
    S* FindSystem() const;
    /// Puts in a service made elsewhere (e.g. a real haptics back-end), replacing any earlier one.
    template <class S>
    S& InstallSystem(std::unique_ptr<S> system);

    // Called by SceneObject and Component; not for game code.
    void OnActiveSelfChanged(SceneObject& object);
    void OnEnabledChanged(Component& component);
    void OnComponentAdded(Component& component);
    void OnReparented(SceneObject& object);
    std::unique_ptr<SceneObject> DetachForReparent(SceneObject& object);
    void AttachRoot(std::unique_ptr<SceneObject> object);
    // --- tick passes ---
    /// The tick passes a component can step out of for a while.
    enum class TickPass : std::uint8_t { Frame = 1, Late = 2, Physics = 4 };
    /// Takes `c` out of a tick pass until ResumeTicks, for a component whose tick has nothing to do
    /// for a while: the pass then does not visit it at all (a crowd's idle ticks cost a load of memory
    /// each, even when they return at once). From the call on it is not ticked in that pass. Both calls
    /// act on a created component (from its OnCreate on; creation lists the ticks its class has).
    void PauseTicks(Component& c, TickPass pass);
    /// Puts it back in its place in creation order. A pass that has not begun in this frame ticks it;
    /// the pass running now ticks it from the next frame at the latest.
    void ResumeTicks(Component& c, TickPass pass);

    /// Told as each phase of the frame ends, and as each service of a slot returns: what a benchmark
    /// hangs its clock on to see where a frame's time goes. Nothing in the game watches the frame.
    class PhaseObserver {
    public:
        virtual ~PhaseObserver() = default;
        /// `name`: the phase's name, or the service's type for a service.
        virtual void PhaseDone(const char* name) = 0;
        virtual void ServiceDone(const FrameSystem& service) = 0;
    };
    /// One observer at most; nullptr removes it. It must outlive the frames it watches.
    void SetPhaseObserver(PhaseObserver* observer) { _observer = observer; }

    /// Animators pose their children through plain pointers to the transforms; an object they pose is
    /// marked, and the count of marked objects destroyed tells them when to look which are gone.
    void MarkPosed(SceneObject& object) { object._posed = true; }
    std::uint64_t PosedObjectsLost() const { return _posedLost; }

private:
    using TickFn = void (Component::*)();

    void RunSlot(FrameSlot slot);
    void RunFirstFrames();
    void Tick(std::vector<Component*>& list, TickFn fn, std::uint8_t bit);
    std::vector<Component*>& TickList(TickPass pass);
    /// Puts `c` into `list` by creation order, unless it is still there.
    static void InsertInOrder(std::vector<Component*>& list, Component& c);
    void RunDeferredDestructions();
    void ReclaimDestroyed();
    void ApplyPendingScene();

    void PropagateActive(SceneObject& object, bool parentActive);
    void Create(Component& c);
    void Enable(Component& c);
    void Disable(Component& c);
    void DestroyTree(SceneObject& object);
    void StopForDestruction(SceneObject& object);
    void DestroyComponentNow(Component& c);
    std::unique_ptr<SceneObject> CloneTree(const SceneObject& original, RefRemap& remap,
                                           std::vector<Component*>& copies);
    void AddSystem(std::type_index type, std::size_t index, FrameSlot slot,
                   std::unique_ptr<FrameSystem> system);
    /// A number of its own for each type of service, so that finding one (every renderer and effect does
    /// as it is enabled) is an index into a list rather than a hash of the type's name.
    static std::size_t NextSystemIndex();
    template <class S>
    static std::size_t SystemIndex() {
        static const std::size_t index = NextSystemIndex();
        return index;
    }

    Time _time;
    Input _input;
    Routines _routines;
    double _physicsAccumulator = 0.0;

    std::vector<std::unique_ptr<SceneObject>> _roots;
    std::vector<SceneObject*> _rootList;
    std::vector<Component*> _frameTicks, _lateTicks, _physicsTicks;
    bool _tickListsDirty = false;
    /// The tick list a pass is walking, and the components resumed into it meanwhile.
    const std::vector<Component*>* _tickingList = nullptr;
    std::vector<Component*> _resumedInPass;
    std::vector<Ref<Component>> _pendingFirstFrame;
    std::vector<std::pair<double, Ref<SceneObject>>> _delayedDestroy;
    std::vector<std::unique_ptr<SceneObject>> _deadObjects;
    std::vector<std::unique_ptr<Component>> _deadComponents;
    std::uint64_t _nextSerial = 1;
    std::uint64_t _posedLost = 0;
    std::size_t _liveComponents = 0;

    std::map<std::string, SceneBuilder, std::less<>> _scenes;
    std::string _sceneName;
    std::string _pendingScene;

    std::vector<FrameSystem*> _systemsByIndex;  // the services below, at their SystemIndex (outlives them)
    std::unordered_map<std::type_index, std::unique_ptr<FrameSystem>> _systems;
    std::map<FrameSlot, std::vector<FrameSystem*>> _slots;
    bool _tearingDown = false;
    bool _stepping = false;  ///< inside Step
    PhaseObserver* _observer = nullptr;
};

template <class S>
S& World::GetSystem() {
    if (S* existing = FindSystem<S>())
        return *existing;
    auto made = std::make_unique<S>(*this);
    S& ref = *made;
    AddSystem(typeid(S), SystemIndex<S>(), S::Slot, std::move(made));
    return ref;
}

template <class S>
S* World::FindSystem() const {
    const std::size_t index = SystemIndex<S>();
    return index < _systemsByIndex.size() ? static_cast<S*>(_systemsByIndex[index]) : nullptr;
}

template <class S>
S& World::InstallSystem(std::unique_ptr<S> system) {
    S& ref = *system;
    AddSystem(typeid(S), SystemIndex<S>(), S::Slot, std::move(system));
    return ref;
}

}  // namespace platform
