#pragma once
// Lends the guest figure's main bone to a merge: moves it onto a merge point and pins it there.
#include "platform/core/Component.h"

namespace game {

class RagdollGuest : public platform::Component {
    PARKLOOP_COMPONENT(RagdollGuest)
public:
    // Designer value.
    /// The root node of the figure's skeleton.
    platform::Ref<platform::SceneObject> _mainBone;

    /// Pins the main bone to its parent's origin in every late tick. Set when Merge's move arrives and
    /// cleared by DeactivateRagdool, which also put the late tick into the pass and take it out.
    bool isMerge = false;

    platform::SceneObject* MainBone() const { return _mainBone.Get(); }

    /// Turns the main bone upright, moves it onto its new parent's origin in `timeForMOve`, then pins it.
    /// [Units: s of the tween clock]
    void Merge(float timeForMOve);
    void DeactivateRagdool();

    void RemapRefs(const platform::RefRemap& r) override { r.Remap(_mainBone); }

protected:
    void OnCreate() override;
    void OnLateFrame() override;
};

}  // namespace game
