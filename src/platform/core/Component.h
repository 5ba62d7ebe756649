#pragma once
// Behaviour attached to a scene object. The world calls, in this order of a life: OnCreate (once, when
// the object is first active), OnEnable/OnDisable (each time it starts or stops running), OnFirstFrame
// (once, before its first frame tick), the frame, late and physics ticks, and OnDestroy.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "platform/core/Handle.h"
#include "platform/core/Instance.h"
#include "platform/core/RefRemap.h"
#include "platform/core/Routine.h"

namespace platform {

class SceneObject;
class Transform;
class World;

/// Put PARKLOOP_COMPONENT(Type) in every component class that can be part of a copied template. It also
/// tells the world which ticks the class has (a tick it does not declare is the base's), so that only
/// components that tick are ever on a tick list: a crowd's renderers, effects and points are not.
#define PARKLOOP_COMPONENT(Type)                                                                       \
public:                                                                                                \
    std::unique_ptr<::platform::Component> Clone() const override {                                    \
        return std::make_unique<Type>(*this);                                                          \
    }                                                                                                  \
                                                                                                       \
protected:                                                                                             \
    std::uint8_t DeclaredTicks() const override {                                                      \
        using Base = void (::platform::Component::*)();                                                \
        return ::platform::Component::TickMask(!std::is_same_v<decltype(&Type::OnFrame), Base>,        \
                                               !std::is_same_v<decltype(&Type::OnLateFrame), Base>,    \
                                               !std::is_same_v<decltype(&Type::OnPhysicsTick), Base>); \
    }                                                                                                  \
                                                                                                       \
private:

class Component : public Trackable {
public:
    Component() = default;
    /// A copy carries the designer values of the original but none of its life: it is not created,
    /// not started and belongs to no object until the world attaches it.
    Component(const Component& other) : Trackable(other), _enabled(other._enabled) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& Object() const { return *_object; }
    /// False while the component is still being set up, before it is added to an object.
    bool IsAttached() const { return _object != nullptr; }
    Transform& GetTransform() const;
    World& GetWorld() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled, its object active in the hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    bool IsCreated() const { return _created; }
    bool HasStarted() const { return _started; }

    template <class T>
    T* GetComponent() const;

    /// Starts a timed routine owned by this component; it stops when the component's object is
    /// deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    /// Copy for template instantiation; see PARKLOOP_COMPONENT.
    virtual std::unique_ptr<Component> Clone() const;
    /// Remaps references into a copied tree; override when the component holds Refs.
    virtual void RemapRefs(const RefRemap&) {}

protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    // The base ticks only record that the class does not tick, so that the world stops calling them:
    // a component without a frame tick costs nothing per frame.
    virtual void OnFrame() { _ticks &= ~TickFrame; }
    virtual void OnLateFrame() { _ticks &= ~TickLate; }
    virtual void OnPhysicsTick() { _ticks &= ~TickPhysics; }
    virtual void OnDestroy() {}
    /// The ticks the class has (see PARKLOOP_COMPONENT); without the macro, every tick until the base's
    /// is called once.
    virtual std::uint8_t DeclaredTicks() const { return TickFrame | TickLate | TickPhysics; }
    static constexpr std::uint8_t TickMask(bool frame, bool late, bool physics) {
        return static_cast<std::uint8_t>((frame ? TickFrame : 0) | (late ? TickLate : 0) |
                                         (physics ? TickPhysics : 0));
    }

private:
    friend class World;
    friend class SceneObject;
    enum : std::uint8_t { TickFrame = 1, TickLate = 2, TickPhysics = 4 };

    SceneObject* _object = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _running = false;  // OnEnable has run without a matching OnDisable
    bool _destroyed = false;
    bool _dying = false;  // its object is to be destroyed at the end of this frame: no more ticks
    std::uint8_t _ticks = TickFrame | TickLate | TickPhysics;
    std::uint64_t _serial = 0;  // creation order, for tick order
};

}  // namespace platform

#include "platform/core/SceneObject.h"

namespace platform {
template <class T>
T* Component::GetComponent() const {
    return _object->GetComponent<T>();
}
}  // namespace platform
