#pragma once
// The merge controller: turns three guests of one level into one of the next, or three seats of one
// level of the attraction in view into one of the next, staged as a short show in front of the camera.
// One merge of either kind runs at a time. It takes no coins: the upgrade buttons charge and call it.
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/Component.h"
#include "platform/tween/Sequence.h"

namespace platform {
class ParticleEffect;
}

namespace game {

class Cell;
class Guest;

class Merge : public platform::Component {
    PARKLOOP_COMPONENT(Merge)
public:
    static inline Merge* Instance = nullptr;

    /// Turn of the merge object about the world up axis in every physics tick. [Units: degrees]
    static constexpr float SpinPerTick = 10.0f;
    /// Flight of the merge object to the for-merge point, and its shrink. [Units: s of the tween clock]
    static constexpr float FlyTime = 1.0f;
    static constexpr float FlyScale = 0.5f;
    /// Convergence of the merge points. [Units: s of the tween clock / of game time]
    static constexpr float ConvergeTime = 2.0f;
    static constexpr float ConvergeScale = 5.0f;
    /// Where a guest merge's points end, as a share of their start offsets.
    static constexpr float GuestConvergeShare = 0.3f;

    // Designer values.
    /// The merge points (children of this object): participant i is held on point i; at least three.
    std::vector<platform::Ref<platform::SceneObject>> _points;
    /// The merge burst, played where it stands at each result (optional).
    platform::Ref<platform::ParticleEffect> _particle;

    /// A merge of either kind is in progress: from the press to the merged guest's re-entry, or to the
    /// seat result.
    bool isMerge = false;

    /// The three guests of the running guest merge, or the last ones found while idle.
    const std::vector<platform::Ref<Guest>>& Guests() const { return _guests; }
    /// The same for seats.
    const std::vector<platform::Ref<game::Cell>>& Cells() const { return _cells; }

    /// False while a merge runs; otherwise looks for three guests to merge, keeps them, and says whether
    /// there were three.
    bool TryCanMergeMan();
    /// False while a merge runs; otherwise looks for three seats of the attraction in view, keeps them,
    /// and says whether there were three.
    bool TryCanMergeCell();
    /// Starts a guest merge with three freshly found guests; true when one started. Nothing happens
    /// while a merge runs or without three guests, so a caller that charges for the merge asks
    /// TryCanMergeMan first (or charges only on true).
    bool ActivateMergeMan();
    /// The same for a seat merge of the attraction in view.
    bool ActivateMergeCell();
    /// The merge is over: the controller is free, and the merge-seats button re-checks itself.
    void EndMerge();
    /// Starts the seat convergence after a lead-in of `time`. [Units: s of game time]
    void StartMovePointForMergeCell(float time);

    /// A show still before its result (the run ends, the window closes) reaches it now: the result the
    /// store has held since the press becomes the game's too. Does nothing otherwise.
    void CompleteShow();
    /// A show is running and has not reached its result yet.
    bool IsBeforeResult() const { return _phase != Phase::Idle && _phase != Phase::Delivery; }

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnFirstFrame() override;
    void OnPhysicsTick() override;
    void OnDestroy() override;

private:
    enum class Phase : unsigned char { Idle, GuestShow, Delivery, CellShow };

    /// Steps 2 to 4 of a start: the merge object on the start point at full size, the points back on
    /// their start places, isMerge set.
    void BeginShow();
    /// The merge object's flight to the for-merge point and its shrink.
    void FlyIn();
    /// The guest convergence.
    void MoveToMergeMan();
    /// The guest result.
    void ReturnBuyer();
    /// The seat convergence and result.
    platform::Routine IMovePointForMergeCell(float time);
    /// The seat result.
    void ReturnCell();
    /// Stops the show's tweens and routine without completing them.
    void StopShow();

    std::vector<platform::Ref<Guest>> _guests;
    std::vector<platform::Ref<game::Cell>> _cells;
    /// Local positions of the merge points, taken on the first frame.
    std::vector<glm::vec3> _pointStartPositionList;

    Phase _phase = Phase::Idle;
    platform::Tween _flight;
    platform::Tween _shrink;
    platform::Sequence _converge;
    platform::RoutineHandle _cellRoutine;
};

}  // namespace game
