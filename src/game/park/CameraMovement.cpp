#include "game/park/CameraMovement.h"

#include "game/park/Attraction.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"

namespace game {

void CameraMovement::OnCreate() {
    platform::RegisterInstance(Instance, this);
    _home = platform::Ref<platform::SceneObject>(Object().Parent());
}

void CameraMovement::OnDisable() {
    // Switched off by an ancestor (the level copy being destroyed or put away) while still on itself:
    // step out to the home parent, which re-enables the rig there. When the home itself is going (a
    // scene change) or the rig was switched off itself, it stays where it is.
    platform::SceneObject& self = Object();
    platform::SceneObject* home = _home.Get();
    if (!self.ActiveSelf() || self.IsDestroyed() || self.Parent() == home)
        return;
    if (home && !home->ActiveInHierarchy())
        return;
    self.SetParent(home, true);
}

void CameraMovement::OnDestroy() {
    platform::ClearInstance(Instance, this);
}

void CameraMovement::RemapRefs(const platform::RefRemap& r) {
    r.Remap(_forMergePoint);
    r.Remap(_startMergePoint);
    r.Remap(_currentAttraction);
    r.Remap(_home);
}

void CameraMovement::SetAttraction(Attraction* attraction, bool isStart) {
    _currentAttraction = platform::Ref<Attraction>(attraction);
    platform::SceneObject* point = attraction ? attraction->CameraPoint() : nullptr;
    if (!point)
        return;
    platform::Transform& rig = GetTransform();
    Object().SetParent(point, true);
    if (isStart) {
        rig.SetLocalPosition(glm::vec3(0.0f));
        rig.SetLocalEulerAngles(glm::vec3(0.0f));
        return;
    }
    // An earlier move still running is left to finish: both end on the point framed last, because the
    // rig now hangs under it and both tweens head for its local origin.
    auto& tweens = GetWorld().GetSystem<platform::TweenSystem>();
    tweens.CreateSequence()
        .Join(tweens.LocalMoveTo(rig, glm::vec3(0.0f), MoveTime))
        .Join(tweens.LocalRotateTo(rig, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), MoveTime))
        .SetEase(platform::Ease::Linear);
}

}  // namespace game
