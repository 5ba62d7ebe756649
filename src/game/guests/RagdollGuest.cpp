#include "game/guests/RagdollGuest.h"

#include "platform/core/World.h"
#include "platform/tween/TweenSystem.h"

namespace game {

void RagdollGuest::Merge(float timeForMOve) {
    platform::SceneObject* bone = _mainBone.Get();
    if (!bone)
        return;
    platform::Transform& transform = bone->GetTransform();
    transform.SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    GetWorld()
        .GetSystem<platform::TweenSystem>()
        .LocalMoveTo(transform, glm::vec3(0.0f), timeForMOve)
        .OnComplete([this] {
            isMerge = true;
            GetWorld().ResumeTicks(*this, platform::World::TickPass::Late);
        })
        .SetLink(*this);
}

void RagdollGuest::DeactivateRagdool() {
    isMerge = false;
    GetWorld().PauseTicks(*this, platform::World::TickPass::Late);
}

void RagdollGuest::OnCreate() {
    // A crowd's figures are not pinned: their late ticks would only look at the flag.
    if (!isMerge)
        GetWorld().PauseTicks(*this, platform::World::TickPass::Late);
}

void RagdollGuest::OnLateFrame() {
    // After the animators have posed the figure: the pinned bone stays on its merge point.
    if (!isMerge)
        return;
    if (platform::SceneObject* bone = _mainBone.Get())
        bone->GetTransform().SetLocalPosition(glm::vec3(0.0f));
}

}  // namespace game
