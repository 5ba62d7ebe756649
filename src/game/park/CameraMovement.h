#pragma once
// The camera rig of the game scene: frames an attraction by hanging under its camera point, at once or
// with a short smooth move, and carries the two points the merge show uses.
#include "platform/core/Component.h"

namespace game {

class Attraction;

class CameraMovement : public platform::Component {
    PARKLOOP_COMPONENT(CameraMovement)
public:
    static inline CameraMovement* Instance = nullptr;

    /// Length of the smooth move onto a camera point. [Units: s of the tween clock]
    static constexpr double MoveTime = 0.1;

    // Designer values.
    /// The merge gathering point.
    platform::Ref<platform::SceneObject> _forMergePoint;
    /// The merge start point.
    platform::Ref<platform::SceneObject> _startMergePoint;

    platform::SceneObject* ForMergePoint() const { return _forMergePoint.Get(); }
    platform::SceneObject* StartMergePoint() const { return _startMergePoint.Get(); }
    /// The attraction framed last.
    Attraction* CurrentAttraction() const { return _currentAttraction.Get(); }

    /// Frames the attraction: the rig becomes a child of its camera point, placed on it at once when
    /// isStart, else moved and turned onto it in MoveTime.
    void SetAttraction(Attraction* attraction, bool isStart);

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Ref<Attraction> _currentAttraction;
    /// Where the rig hung before it framed anything. It lives as long as the game scene, but it hangs
    /// inside the level copy, which the next level destroys: when the copy goes, the rig steps back
    /// here (keeping its world pose) instead of going with it.
    platform::Ref<platform::SceneObject> _home;
};

}  // namespace game
