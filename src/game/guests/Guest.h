#pragma once
// One visitor of the park: walks from attraction to attraction in index order, queues at entrances,
// rides a seat, pays when it leaves it, and after the last opened attraction leaves by the park exit
// to come back by bus. Also carries its looks: level material, hat, emoji and trail.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "game/guests/GuestLookAhead.h"
#include "game/merge/MergeOutcome.h"
#include "platform/core/Component.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/RayIntersect.h"

namespace platform {
class Animator;
class Collider;
class MeshRenderer;
class NavAgent;
class ParticleEffect;
class Physics;
}  // namespace platform

namespace game {

class Attraction;
class Cell;
class GuestAnimator;
class GuestLookAhead;
class GuestTrails;
class RagdollGuest;

class Guest : public platform::Component {
    PARKLOOP_COMPONENT(Guest)
private:
    // What a frame reads of every guest comes first, next to the component's own fields and in the
    // order it is read: the look-ahead's copy, then the frame tick, then the late tick. A crowd's frame
    // then reads a few neighbouring cache lines of each guest rather than one line here and one there.
    // The rest (designer references, looks, bookkeeping) follows; a frame seldom reads it.
    static constexpr int PassingCapacity = 4;
    /// What the queue check keeps from frame to frame, next to the flags: the frame's look-ahead copies
    /// both for every guest. Guests are named by their slot in the look-ahead (GuestLookAhead), which
    /// reads as none once the guest is gone.
    struct QueueState {
        /// The guest whose body held this one at its latest queue check.
        std::int32_t blocker = -1;
        /// The guests this one walks past (through, if need be), not held by them until it is clear of
        /// them.
        std::array<std::int32_t, PassingCapacity> passing{-1, -1, -1, -1};
        /// Where the next pass goes once all are taken (the oldest is dropped). [Limit: 0..PassingCapacity-1]
        std::int8_t nextPassing = 0;
        /// The queue ray that hit last (0-2 straight on, 3-5 along its way, 6 its own front); tried first,
        /// since a held guest's blocker is usually still there. [Limit: 0..6]
        std::int8_t lastHitRay = 0;
        /// How long guests bound elsewhere have held this one without a break. [Units: s of game time]
        float heldByElsewhereFor = 0.0f;
        /// The body that ray met: tested alone before any grid walk, which a hit then spares.
        platform::ColliderId lastBlocker;
        /// The guest's own body, as its collider names it since the guest was last let into the park.
        platform::ColliderId body;
    };
    /// The guest's own parts, straight: they are components and children of its own object, made and
    /// destroyed with it, so the frame tick reaches them without a handle lookup.
    struct OwnParts {
        platform::NavAgent* agent = nullptr;
        platform::Collider* collider = nullptr;
        const platform::Transform* rayPoint = nullptr;
        /// The ray point hangs straight under the guest, so its world matrix is the guest's times its
        /// local one, worked out without touching the point's cached world pose.
        bool rayPointIsChild = false;
        /// The animator of the figure that _guestAnimator wraps: the tick sets its triggers itself,
        /// without reading the wrapper each frame.
        platform::Animator* figure = nullptr;
        /// Its "Walk" and "Idle" triggers (-1: the graph has none of that name).
        int walkTrigger = -1;
        int idleTrigger = -1;
    };

    // Read by the look-ahead's copy.
    bool _isActive = false;
    bool _isGoToExit = false;
    bool _isCanOff = false;
    bool _isFirstInQueue = false;
    int _currentIndex = 0;
    QueueState _queue;
    OwnParts _own;

public:
    /// Length of the queue rays (a designer value). [Units: m] [Limit: >= 0]
    float _rayDistance = 0.0f;
    /// The layers the queue rays detect, the guests' collider layer (a designer value).
    platform::LayerMask _layerGuest = 0;

private:
    // Read by the frame tick as well: caches that let a crowd of held guests cost little more than its
    // rays.
    /// The world's look-ahead, which lists the guest from its creation to its destruction, and the
    /// guest's slot there (-1: not listed).
    GuestLookAhead* _lookAhead = nullptr;
    std::int32_t _lookSlot = -1;
    /// Changes made since the guest's creation (see Edited). [Limit: any, wrapping]
    std::uint32_t _edits = 0;
    bool _isGoToAttraction = false;
    bool _isWait = false;
    /// Where a held guest stood, the point it was turned to face, and the local rotation that gave it.
    bool _hasFaced = false;
    /// The sad emoji of the current held spell is still to come, at _sadEmojiDue.
    bool _sadEmojiPending = false;
    /// The agent's speed at creation: the walking speed. [Units: m/s]
    float _agentStartSpeed = 0.0f;
    /// The speed last given to the agent (negative: none yet). [Units: m/s]
    float _agentSpeedSet = -1.0f;
    glm::vec3 _facedFrom{0.0f};
    glm::vec3 _facedTarget{0.0f};
    glm::quat _facedLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    /// The spot the guest has stayed near since _stillSince. [Units: m, world; s of game time]
    glm::vec3 _stillAt{0.0f};
    double _stillSince = 0.0;
    /// [Units: s of game time]
    double _sadEmojiDue = 0.0;

    // Read by the late tick.
    /// The world's trails, which list the guest from its creation to its destruction.
    GuestTrails* _trails = nullptr;
    bool _isFree = false;
    /// What the trail was last set to, so the late tick reaches the trail object only to change it.
    bool _trailShown = false;

public:
    /// The guest takes part in a running guest merge.
    bool isMerge = false;

public:
    /// Animator triggers of a walking and of a standing guest.
    static constexpr const char* WalkTrigger = "Walk";
    static constexpr const char* IdleTrigger = "Idle";

    // Designer values (the queue rays' length and layers are above, with what a frame reads).
    /// The visible body; shown while active.
    platform::Ref<platform::SceneObject> _view;
    /// The body's collider, on the guest layer; enabled while active so other guests' queue rays see it.
    platform::Ref<platform::Collider> _collider;
    platform::Ref<GuestAnimator> _guestAnimator;
    /// Origin and forward direction of the queue rays.
    platform::Ref<platform::SceneObject> _rayPoint;
    /// Where the pay-out popup is shown.
    platform::Ref<platform::SceneObject> _moneyPoint;
    /// The body renderer; its material shows the level.
    platform::Ref<platform::MeshRenderer> _skin;
    /// The hats of the figure, all hidden in the template (may be empty).
    std::vector<platform::Ref<platform::SceneObject>> _hats;
    /// Where the worn hat sits. Set, the hats above are shared descriptions outside the figure and only
    /// the worn one is made, on this mount, when it is chosen; unset, they are the figure's own parts,
    /// all hidden but the worn one.
    platform::Ref<platform::SceneObject> _hatMount;
    /// Tint the worn hat in the body's material.
    bool _usePlayerColorForHat = false;
    /// Played after a ride; must hold at least one effect.
    std::vector<platform::Ref<platform::ParticleEffect>> _happyEmoji;
    /// Candidates while the guest is held in a queue (may be empty).
    std::vector<platform::Ref<platform::ParticleEffect>> _sadEmoji;
    /// Wait before the sad emoji of a held spell. [Units: s of game time] [Limit: >= 0]
    float _delayBetweenPlaySadEmoji = 0.0f;
    /// A speed trail behind the guest.
    platform::Ref<platform::SceneObject> _trail;

    // Properties.
    /// Active in the park (walking or queueing) and available for a merge.
    bool IsFree() const { return _isFree; }
    /// The guest level. [Limit: >= 1]
    int LevelGuest() const { return _level; }
    bool IsGoToExit() const { return _isGoToExit; }
    /// The frame tick runs the guest's logic only while set.
    bool IsActive() const { return _isActive; }
    void SetIsActive(bool value) {
        Edited();
        _isActive = value;
    }
    /// Set by the attraction on the first waiting guest while no seat is free; holds the guest.
    bool IsFirstInQueue() const { return _isFirstInQueue; }
    void SetIsFirstInQueue(bool value) {
        Edited();
        _isFirstInQueue = value;
    }
    /// The worn hat.
    int HatIndex() const { return _hatIndex; }
    void SetHatIndex(int index) { _hatIndex = index; }
    /// Index of the attraction the guest heads for or rides.
    int CurrentIndex() const { return _currentIndex; }
    void SetCurrentIndex(int index) {
        Edited();
        _currentIndex = index;
    }
    /// The seat the guest rides in, or nullptr.
    game::Cell* CurrentCell() const { return _cell.Get(); }
    /// How long the active guest has stayed within GuestWatch::StillDistance of one spot; 0 while
    /// inactive. [Units: s of game time]
    double StillSeconds() const;

    // Walking, queueing, riding, paying, leaving.
    /// Starts walking towards the attraction _currentIndex, or the park exit when it is not open.
    void Activate();
    /// Hides and stops the guest.
    void Deactivate();
    /// Starts the ride in `cell`: hidden at the attraction's exit point for its wait time, then paid.
    void WaitForExitFromAttraction(game::Cell* cell);
    /// Ends the ride at once (its seat is merged away): pays at the seat's level now and walks on.
    void StopWaitAttractionExit();
    /// Back to the bus, or on to the final exit while the player looks at the guest's unopened
    /// attraction.
    void LeavePark();
    /// The guest's position lies inside the main camera's view.
    bool IsVisible() const;
    /// No other guest's body stands within about a body width of `spot`, so this guest can be let
    /// into the park there without standing inside another.
    bool HasRoomAt(glm::vec3 spot) const;
    /// Order of way: of two guests that must decide who goes first, the lower goes. Stable while the
    /// guest lives.
    std::uint32_t WayOrder() const;

    // Merging (the order and timing of the show are the merge controller's).
    /// Wait after the result before the survivor's figure shrinks, and the length of the shrink.
    /// [Units: s of game time / of the tween clock]
    static constexpr float MergeShrinkDelay = 1.0f;
    static constexpr float MergeShrinkTime = 0.5f;
    /// Takes the guest out of play and glides its figure onto merge point `parent`; `index` is not used.
    void StartMerge(platform::SceneObject* parent, int index);
    /// The result: a consumed guest (isDestroy) leaves the guest list and is destroyed; the survivor
    /// gains a level and, after its shrink, re-enters the park by a random route. Saves the guest list.
    void EndMerge(bool isDestroy, platform::SceneObject* parent);
    /// Puts a merged guest back into play where it stands, ends the merge and sets it walking.
    void ActivateAfterMerge();
    /// What the running merge will make of this guest; the spawner's Save writes the guest that way.
    MergeOutcome PendingMerge() const { return _pendingMerge; }
    void SetPendingMerge(MergeOutcome outcome) { _pendingMerge = outcome; }
    /// The level the guest will have once its pending merge is carried out (its level when none).
    int LevelAfterMerge() const;

    // Looks.
    /// Sets level and body material from the level table (clamped at its top); with `merge` re-dresses
    /// the worn hat.
    void UpdateBuyerByLevel(int level, bool merge);
    void UpdateBuyerLevel();
    /// Wears a random hat.
    void ChooseHat();
    /// Wears hat `index`.
    void LoadHat(int index);
    void ActivateHat();
    void ChangeHatColor();
    /// Restarts the sad-emoji routine.
    void PlaySadEmoji();
    /// Shows or hides the trail until the frame's end, where GuestTrails decides it again.
    void OnOffTrail(bool on);
    /// Shows the trail while the guest is out in the park (not lent to a merge show) and the game runs
    /// faster than normal, else hides it (GuestTrails, at every frame's end).
    void UpdateTrail();

    void RemapRefs(const platform::RefRemap& r) override;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnFrame() override;

private:
    /// The frame's look-ahead copies the guests' queue state and works out their answers.
    friend class GuestLookAhead;

    /// Slack of the arrival test. The agent halts within its stopping distance give or take float
    /// rounding (it counts as arrived up to a millimetre beyond); without slack a guest could stand at its
    /// entrance for ever, never counted as arrived. [Units: m]
    static constexpr float ArrivalSlack = 2e-3f;
    /// Holds the guest behind the one in front (three rays) or at the head of the line: takes this
    /// frame's answer of the look-ahead (see GuestLookAhead) and carries it out. Whether the guest now
    /// stands at its agent's destination (false while the agent is off), where it knows.
    std::optional<bool> TryQueue();
    /// Whether this frame's tick, given the look-ahead's `answer` at game time `now`, would change nothing
    /// but the time guests bound elsewhere have held it: a held guest that stands as it stood (faced,
    /// stopped, idle, its sad emoji not yet due, its queue state as answered). Pure, so the look-ahead asks
    /// it on its workers; the tick then skips the rest while nothing of the guest has changed since
    /// (GuestLookAhead::SteadyTick).
    bool TickKeepsAll(const GuestLookAhead::Answer& answer, double now) const;
    /// Counts a change of the state a tick reads, made from outside the tick: every call that changes it
    /// makes one, so a decision of the look-ahead's pass still holds at the tick while the count reads the
    /// same.
    void Edited() { ++_edits; }
    /// Bound for another attraction than `other` (or for the exit while it is not).
    bool HeadsElsewhereThan(const Guest& other) const;
    /// Sets the agent's speed, reaching the agent only to change it. [Units: m/s]
    void SetAgentSpeed(platform::NavAgent& agent, float speed);
    /// Sets the animator trigger "Walk" (walking) or "Idle" and clears the other one.
    void Animate(bool walking);
    /// The pay-out of the ride in _cell.
    void RemoveCell();
    platform::Routine IExitFromAttraction();
    /// Plays the sad emoji of a held spell once its delay has passed: one draw, then nothing till the next
    /// spell. A state of the guest rather than a routine, so holding a crowd allocates nothing.
    void UpdateSadEmoji();
    platform::Routine IPlayHappyEmoji();
    /// The survivor's end of a merge: new level at once, then the shrink and the re-entry.
    platform::Routine IEndMerge(platform::SceneObject* parent);
    /// The level table's level for `level` (clamped at its top). [Limit: >= 1]
    int TableLevel(int level) const;
    /// Stops the sad effect last played and the sad routine last started.
    void StopSadEmoji();
    /// The object that shows the worn hat: the one made on the mount, else the figure's own; nullptr
    /// while bare-headed.
    platform::SceneObject* WornHatObject() const;

    platform::Ref<platform::NavAgent> _agent;
    platform::Ref<game::Cell> _cell;
    platform::Ref<Attraction> _currentAttraction;
    int _level = 1;
    platform::Ref<RagdollGuest> _ragdollGuest;
    /// The world's physics service, taken at creation (a world outlives its components).
    const platform::Physics* _physics = nullptr;
    /// Fills _own from the designer references (at creation and after a copy's references are remapped).
    void TakeOwnParts();

    platform::RoutineHandle _waitExit;
    /// Copied from the level record with the level; nothing reads it.
    int _price = 0;
    int _hatIndex = 0;
    /// The worn hat made on _hatMount from its description, and which of _hats it is.
    platform::Ref<platform::SceneObject> _wornHat;
    int _wornHatIndex = -1;
    platform::Ref<platform::ParticleEffect> _currentSadParticle;
    platform::Ref<platform::ParticleEffect> _currentHappyParticle;
    MergeOutcome _pendingMerge = MergeOutcome::None;

    /// The spawner's bookkeeping of the guest: its place in the order of the guest list (0: not listed)
    /// and its slot in the spawner's list of the guests heading for the exit (-1: not there), which a
    /// purchase turns towards the new attraction.
    friend class GuestSpawner;
    std::uint64_t _listOrder = 0;
    std::int32_t _exitSlot = -1;
    /// Sets _isGoToExit and tells the spawner when it changes.
    void SetGoToExit(bool value);
};

}  // namespace game
