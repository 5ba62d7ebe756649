#pragma once
// One seat, car or gondola of an attraction: bought or not, a level that picks which of its level views
// shows, at most one rider shown as a seated figure, and a speed trail while the game runs fast.
#include <vector>

#include "game/merge/MergeOutcome.h"
#include "platform/core/Component.h"

namespace platform {
class MeshRenderer;
}

namespace game {

class Attraction;
class AttractionGuest;
class Guest;

class Cell : public platform::Component {
    PARKLOOP_COMPONENT(Cell)
public:
    /// Life of a copy of the appearance burst. [Units: s of game time]
    static constexpr float BurstLifetime = 3.0f;

    // Designer values.
    /// The level views, index = level; exactly one shows while the cell is created.
    std::vector<platform::Ref<platform::SceneObject>> _cellViewList;
    /// Renderers shown whenever the cell is created, whatever its level (the fixed parts of the seat).
    std::vector<platform::Ref<platform::MeshRenderer>> _meshList;
    /// Where the main bone normally hangs; it is put back here after a merge.
    platform::Ref<platform::SceneObject> _parent;
    /// The seated figure shown while a guest rides (optional).
    platform::Ref<AttractionGuest> _attractionGuest;
    /// Speed trail, shown only while the game runs faster than normal (optional).
    platform::Ref<platform::SceneObject> _trail;
    /// The trail rule applies even while the cell is not created.
    bool _isTrain = false;
    /// Same effect as _isTrain.
    bool _isShip = false;
    /// Template of the burst shown when the cell is bought and when a merged cell has come back
    /// (optional; an object with a ParticleEffect).
    platform::Ref<platform::SceneObject> _newParticle;
    /// The movable root of the cell's visuals.
    platform::Ref<platform::SceneObject> _mainBone;

    /// Created and without a rider.
    bool IsFree = false;
    /// Bought (or loaded as bought) and visible.
    bool IsCreated = false;
    /// Merge hold: while set, the main bone is held at the local origin of whatever it hangs under.
    bool isMerge = false;

    /// The seat level, 0 for a new seat; no upper bound.
    int LevelCell() const { return _levelCell; }
    void SetLevelCell(int level) { _levelCell = level; }
    platform::SceneObject* MainBone() const { return _mainBone.Get(); }
    /// The rider, or nullptr.
    Guest* Rider() const { return _guest.Get(); }
    /// The level view shown last, or nullptr before the cell first showed one.
    platform::SceneObject* Skin() const { return _skin.Get(); }
    /// The attraction whose seat this is (set by the attraction), or nullptr.
    Attraction* Owner() const { return _attraction.Get(); }
    void SetOwner(Attraction* attraction);
    /// What the running merge will make of this seat; the owner's Save writes the seat that way.
    MergeOutcome PendingMerge() const { return _pendingMerge; }
    void SetPendingMerge(MergeOutcome outcome) { _pendingMerge = outcome; }

    /// Shows the cell at its LevelCell and marks it created and free; isNew plays the appearance burst.
    void ActivateView(bool isNew);
    /// Hides the cell and resets it to not created, not free, level 0; the rider is left as it is.
    void DeactivateView();
    /// Enables the fixed renderers and shows the view of LevelCell.
    void SetView();
    /// Sets the level and shows its view (a level past the views keeps the view shown last), and reports
    /// the level to the park's current attraction. `merge` has no effect.
    void UpdateCellByLevel(int level, bool merge);
    /// Raises the level by one and shows the new view.
    void UpdateCellLevel();
    /// Records the rider and shows the seated figure dressed like it.
    void SetGuest(Guest* guest);
    /// Forgets the rider and hides the seated figure.
    void RemoveGuest();
    /// Shows or hides the trail, if there is one.
    void OnOffTrail(bool on);

    // Merging.
    /// Length of the glide onto a merge point and of the survivor's way home. [Units: s of the tween
    /// clock]
    static constexpr float MergeMoveTime = 1.0f;
    /// Hands the main bone to merge point `parent` and glides it onto the point's origin; `index` (the
    /// seat's place in the merge) is not used.
    void StartMerge(platform::SceneObject* parent, int index);
    /// The tweens that bring the main bone onto its merge point in `timeForMOve`.
    void MergeProcess(float timeForMOve);
    /// Takes the main bone back: the survivor (isDestroy false) gains a level and glides home, then plays
    /// its burst; a consumed seat (its rider paid and sent on first) becomes a slot not bought.
    void EndMerge(bool isDestroy);

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnFirstFrame() override;
    void OnLateFrame() override;

private:
    /// Plays a copy of the burst template at the cell, destroyed BurstLifetime later.
    void PlayBurst();

    platform::Ref<Guest> _guest;
    platform::Ref<platform::SceneObject> _skin;
    int _levelCell = 0;
    platform::Ref<Attraction> _attraction;
    MergeOutcome _pendingMerge = MergeOutcome::None;
};

}  // namespace game
