#pragma once
// The guests' queue look-ahead for a whole frame, as one pure pass. At the start of the frame (after the
// physics step has brought the colliders to where everything stood) it copies what the look-ahead reads
// of every guest into flat rows, then works out every walking guest's answer from those rows and the
// colliders alone: whether a body in front holds it, which guest that is, whom it gives way to and walks
// past. That work runs on the job system's workers, each guest's answer in its own slot, so the answers
// are the same for any number of workers. Each guest takes its answer in its own frame tick, on the game
// thread and in tick order, and applies it (Guest::TryQueue).
//
// A guest reads the others as they stood at the frame's start, so it may see last frame's decision of
// a guest ticked before it. A guest whose own state changed between the copy and its tick (let into the
// park, put at the head of a line, sent elsewhere) works its answer out again in its tick, against the
// same rows.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/FrameSystem.h"
#include "platform/physics/ColliderId.h"
#include "platform/physics/LayerMask.h"

namespace platform {
class PhysicsWorld;
class World;
}  // namespace platform

namespace game {

class Guest;

class GuestLookAhead : public platform::FrameSystem {
public:
    /// After the physics service, which syncs the colliders in the same slot (it is made first: a guest
    /// takes the physics service before this one).
    static constexpr platform::FrameSlot Slot = platform::FrameSlot::AfterPhysics;

    /// A guest slot that names no guest.
    static constexpr std::int32_t NoGuest = -1;
    /// The slot of a guest let into the list after this frame's copy: it has no row and no other
    /// row can name it.
    static constexpr std::int32_t Unlisted = -2;
    static constexpr int PassingCapacity = 4;
    using Passing = std::array<std::int32_t, PassingCapacity>;

    /// What the look-ahead reads of one guest, as of the frame's start.
    struct alignas(64) Row {
        // Read of it by the others too: first, so another guest's look reads one line of it.
        bool active = false;
        bool goToExit = false;
        bool canOff = false;
        bool firstInQueue = false;
        std::int32_t currentIndex = 0;
        /// Its order of way (the slot of its collider).
        std::uint32_t wayOrder = 0;
        /// The guest whose body held it at its last queue check.
        std::int32_t blocker = NoGuest;
        Passing passing{NoGuest, NoGuest, NoGuest, NoGuest};
        /// Its own body. [Units: m, world]
        platform::ColliderId collider;
        glm::vec3 position{0.0f};
        // Read of the guest itself.
        /// Origin of the queue rays. [Units: m, world]
        glm::vec3 from{0.0f};
        float rayDistance = 0.0f;
        /// The rays' forward direction (unit length), and half the guest's right vector: the three rays
        /// look left, straight on and right (Direction).
        glm::vec3 forward{0.0f};
        glm::vec3 halfRight{0.0f};
        /// The next corner of the guest's path, while its agent has one (hasCorner).
        glm::vec3 corner{0.0f};
        platform::LayerMask layer = 0;
        platform::ColliderId lastBlocker;
        /// How long guests bound elsewhere have held it. [Units: s of game time]
        float heldByElsewhereFor = 0.0f;
        std::int8_t lastHitRay = 0;
        std::int8_t nextPassing = 0;
        bool hasCorner = false;
        /// Its agent is on and it stands at the agent's destination.
        bool atDestination = false;
        /// Casts queue rays at all (has a ray point and a ray length).
        bool casts = false;

        /// Queue ray `ray`: 0 left, 1 straight on, 2 right (forward ± half the right vector, about 26.6°
        /// either side).
        glm::vec3 Direction(int ray) const {
            return ray == 0 ? forward - halfRight : ray == 1 ? forward : forward + halfRight;
        }
    };
    static_assert(sizeof(Row) == 128, "two lines a guest");
    static_assert(offsetof(Row, position) + sizeof(glm::vec3) <= 64, "what others read, in one line");

    /// One guest's answer, in one cache line: the guest's tick reads it on the game thread, after a
    /// worker wrote it, and reads nothing else of the pass.
    struct alignas(64) Answer {
        // What it was worked out from: the guest's own state as copied, which still holds at the tick
        // while the guest's flags, index and position read the same.
        /// Its position. [Units: m, world]
        glm::vec3 position{0.0f};
        std::int32_t currentIndex = 0;
        /// Its flags (see StateBits).
        std::uint8_t state = 0;
        /// Worked out in this frame's pass (false: the guest needed none).
        bool looked = false;
        /// Held in its place (it stands): a body in its way, or the head of its line.
        bool held = false;
        /// Held by a guest bound elsewhere than itself.
        bool heldByElsewhere = false;
        /// The next corner of its path as copied (hasCorner), which a held guest turns to face, and
        /// whether it stood at its destination.
        bool hasCorner = false;
        bool atDestination = false;
        std::int8_t lastHitRay = 0;
        std::int8_t nextPassing = 0;
        /// The guest that holds it (NoGuest: none, or a body that is no guest).
        std::int32_t blocker = NoGuest;
        /// The body tried first next frame.
        platform::ColliderId lastBlocker;
        /// Whom it walks past after this frame (given way to now, or still near).
        Passing passing{NoGuest, NoGuest, NoGuest, NoGuest};
        glm::vec3 corner{0.0f};
    };
    static_assert(sizeof(Answer) == 64);

    explicit GuestLookAhead(platform::World& world);
    GuestLookAhead(const GuestLookAhead&) = delete;
    GuestLookAhead& operator=(const GuestLookAhead&) = delete;

    /// Lists a guest (at its creation) and takes it off (at its destruction). Its slot stays free
    /// until the next frame's copy, so the slots of this frame's rows keep naming the same guests.
    void Add(Guest& guest);
    void Remove(Guest& guest);

    /// The copy, then every answer on the workers.
    void Advance(platform::World& world) override;

    /// Counts the copies taken. [Limit: >= 0]
    std::uint64_t Frame() const { return _frame; }
    /// Guests whose answer this frame's pass worked out. [Limit: >= 0]
    std::size_t LookedAt() const { return _lookedAt; }
    /// Rows of this frame's copy (the guests listed at its time).
    std::size_t RowCount() const { return _rowCount; }

    /// The guest in `slot`, nullptr for NoGuest, Unlisted, or one gone since the copy.
    Guest* GuestAt(std::int32_t slot) const;
    /// The guest whose body `id` is, as of this frame's copy (nullptr: no guest listed then was out
    /// with it, or that guest is gone).
    Guest* GuestOfBody(platform::ColliderId id) const;
    /// This frame's row and pass answer of `slot`. [Limit: slot < RowCount()]
    const Row& RowAt(std::size_t slot) const { return _rows[slot]; }
    const Answer& AnswerAt(std::size_t slot) const { return _answers[slot]; }
    /// Works out the answer of `row`, in slot `self`, again against this frame's rows and colliders.
    void LookAgain(const Row& row, std::int32_t self, Answer& answer) const {
        Look(row, self, _rows.data(), _rowCount, _guestOfCollider, *_colliders, answer);
    }
    /// `guest`'s answer for this frame, worked out in the pass or, when its own state has changed since
    /// the copy, now. Game thread only.
    const Answer& AnswerFor(Guest& guest);

    /// What the pass found of a guest's tick this frame (Guest::TickKeepsAll).
    enum class Steady : std::uint8_t {
        /// The tick runs as usual.
        No,
        /// It would change nothing.
        Still,
        /// It would change nothing but add the frame's time to how long guests bound elsewhere held it.
        HeldByElsewhere,
    };
    /// What the pass found of `guest`'s tick, while nothing of the guest (its state, its pose) has
    /// changed since; No once anything has. Game thread only.
    Steady SteadyTick(const Guest& guest);
    /// Whether the pass looks for guests whose tick would change nothing (on by default), which it does
    /// only while the job system has more than one thread; off, every guest ticks in full, which must
    /// come out the same.
    void SetSteadyTicks(bool on) { _steadyTicks = on; }
    bool SteadyTicks() const { return _steadyTicks; }
    /// Guests whose tick this frame's pass found would change nothing. [Limit: >= 0]
    std::size_t SteadyCount() const { return _steadyCount; }
    /// Of an answer: a hash of every answer of this frame's pass, to compare runs. [Limit: any]
    std::uint64_t AnswersHash() const;

    /// The flags of a guest's state as an answer keeps them.
    static std::uint8_t StateBits(bool active, bool goToExit, bool canOff, bool firstInQueue) {
        return static_cast<std::uint8_t>(active | goToExit << 1 | canOff << 2 | firstInQueue << 3);
    }
    /// Copies one guest's row, as the pass does (for a guest whose own state changed since).
    static void CopyRow(const Guest& guest, Row& row);
    /// The same, storing only the lines of `row` that change.
    static void CopyRowKeeping(const Guest& guest, Row& row);
    /// The look-ahead of the guest of `row`, in slot `self` (Unlisted: none), against the frame's rows
    /// and the colliders. Pure: reads only them, writes only `answer`.
    static void Look(const Row& me, std::int32_t self, const Row* rows, std::size_t rowCount,
                     const std::vector<std::uint64_t>& guestOfCollider,
                     const platform::PhysicsWorld& colliders, Answer& answer);

private:
    /// Whether the row's guest needs an answer this frame (active, walking into the park, listed).
    static bool Wanted(const Row& row) { return row.active && !row.goToExit; }
    /// Asks for the lines of a guest the copy reads, and for those of its parts (its transforms and
    /// agent) once the guest's own are in.
    static void PrefetchGuest(const Guest& guest);
    static void PrefetchParts(const Guest& guest);
    static void PrefetchAgentRecord(const Guest& guest);
    static void PrefetchAgentCorners(const Guest& guest);
    /// Asks for the lines of a guest its frame tick reads, and for its transform and animator once the
    /// guest's own are in.
    static void PrefetchTick(const Guest& guest);
    static void PrefetchTickParts(const Guest& guest);
    /// Asks for the lines of a guest's transform that a steady tick's check reads.
    static void PrefetchPose(const Guest& guest);
    /// The state an answer was worked out from still holds at the guest's tick.
    static bool StillHolds(const Guest& guest, const Answer& answer);

    const platform::PhysicsWorld* _colliders = nullptr;
    /// Listed guests by slot (nullptr: a free slot, taken back at the next copy).
    std::vector<Guest*> _guests;
    bool _hasFreeSlots = false;
    /// Where each slot goes as the free ones are taken back (NoGuest: gone).
    std::vector<std::int32_t> _slotMoves;
    std::vector<Row> _rows;
    std::vector<Answer> _answers;
    std::size_t _rowCount = 0;
    /// By collider slot: the generation of the guest collider in it (high half) and the guest's slot
    /// (low half); 0 for none. A flat table, so a ray's hit names its guest without a type lookup.
    std::vector<std::uint64_t> _guestOfCollider;
    /// What the workers left of each row to the game thread: the whole row (StaleRow: its world pose
    /// was not up to date) or its body's entry in _guestOfCollider (NoBodyEntry: no room yet); 0 none.
    static constexpr std::uint8_t StaleRow = 1;
    static constexpr std::uint8_t NoBodyEntry = 2;
    std::vector<std::uint8_t> _staleMarks;
    /// Asks for the entry of the body `row`'s guest met last, and (once that is in) for its guest's row.
    void PrefetchBodyEntry(const Row& row) const;
    void PrefetchBlockerRow(const Row& row) const;
    /// Enters the body of the row in `slot` in _guestOfCollider, growing the table with `grow` (game
    /// thread only); without, whether it had room.
    bool NoteBody(std::size_t slot, bool grow);
    /// What the pass found of a guest's tick, with what it was found from: the guest's count of changes
    /// (Guest::Edited), its flags and index, and its pose's version.
    struct SteadyNote {
        std::uint32_t edits = 0;
        std::int32_t currentIndex = 0;
        std::uint16_t poseVersion = 0;
        std::uint8_t state = 0;
        Steady steady = Steady::No;
        bool operator==(const SteadyNote&) const = default;
    };
    static_assert(sizeof(SteadyNote) == 12);
    std::vector<SteadyNote> _steady;
    bool _steadyTicks = true;
    std::size_t _steadyCount = 0;
    std::uint64_t _frame = 0;
    std::size_t _lookedAt = 0;
    /// The answer of a guest worked out again in its tick, and the row it read.
    Answer _late;
    Row _lateRow;
};

}  // namespace game
