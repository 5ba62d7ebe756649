/*
 * Passes a component's requests on to its object and, through that, to the world. Before
 * attachment, enabling only stores the flag, and starting or stopping routines does nothing. The
 * transform and world accessors need an attached object.
 */
#include "platform/core/Component.h"

#include <stdexcept>

#include "platform/core/World.h"

namespace platform {

Transform& Component::GetTransform() const {
    return _object->GetTransform();
}
World& Component::GetWorld() const {
    return _object->GetWorld();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled)
        return;
    _enabled = enabled;
    if (_object)
        _object->GetWorld().OnEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    return !_destroyed && _enabled && _object && _object->ActiveInHierarchy();
}

// On the inactive path the routine's frame is destroyed unrun, since it starts suspended.
RoutineHandle Component::StartRoutine(Routine routine) {
    // A routine asked for by an inactive component never runs, as it would be stopped at once anyway.
    if (!IsActiveAndEnabled())
        return {};
    World& world = GetWorld();
    // The frame count marks when the first wait began, so even a zero wait lasts until a later
    // frame.
    return world.GetRoutines().Start(this, std::move(routine), world.GetTime().GameTime(),
                                     world.GetTime().FrameCount());
}

void Component::StopRoutine(RoutineHandle handle) {
    if (_object)
        GetWorld().GetRoutines().Stop(handle);
}

void Component::StopAllRoutines() {
    if (_object)
        GetWorld().GetRoutines().StopAllOf(this);
}

// Reached only by classes without their own override.
std::unique_ptr<Component> Component::Clone() const {
    throw std::logic_error("this component cannot be copied: add PARKLOOP_COMPONENT to its class");
}

}  // namespace platform
