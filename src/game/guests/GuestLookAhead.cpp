#include "game/guests/GuestLookAhead.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "game/guests/Guest.h"
#include "platform/core/Prefetch.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/jobs/JobSystem.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RayHit.h"

namespace game {

namespace {

/// Whether a queue ray counts a body its origin starts inside; the blocker tried first is tested by the
/// same rule as the cast, so both give one answer. It does not: that body (one that walked into this
/// guest, or was let out on top of it) is behind the rays' start, and counting it would hold both guests
/// for good.
constexpr platform::StartInside QueueRayStartInside = platform::StartInside::Ignored;
/// A guest held this long by one that heads elsewhere (crossing its way, or standing in another line)
/// gives way no longer and walks on past it. [Units: s of game time]
constexpr float GiveWaySeconds = 1.0f;
/// Facing further than this off the way it walks (cos 20°), a guest is still turning and looks along
/// that way too: its body walks there before its rays do.
constexpr float TurningCosine = 0.94f;
/// A pass is over once the passed guest's centre is this far away on the ground. [Units: m]
constexpr float PassedDistance = 1.2f;
/// Guests a worker copies or looks for at a time.
constexpr std::size_t GuestsPerChunk = 64;
/// How many guests apart the copy asks for the links of a guest's chain of lines: its path's corners
/// this far ahead, its agent's record twice as far, its parts three times and the guest four times.
constexpr std::size_t CopyLookAhead = 6;
/// How far ahead the pass asks for the table entry of the body a guest met last; that guest's row half
/// as far.
constexpr std::size_t BlockerLookAhead = 32;
/// How far ahead a guest's tick asks for the answers of the guests after it.
constexpr std::size_t AnswerLookAhead = 8;

/// A cache line. [Units: bytes]
constexpr std::size_t CacheLineBytes = 64;

glm::vec3 Flat(glm::vec3 v) {
    return {v.x, 0.0f, v.z};
}

/// One guest's look-ahead against the frame's rows: the rules of TryQueue, LookAhead, Meets and
/// GivesWayNoLonger as they read other guests, on the copy.
struct Looker {
    const GuestLookAhead::Row& me;
    std::int32_t self;
    const GuestLookAhead::Row* rows;
    std::size_t rowCount;
    const std::vector<std::uint64_t>& guestOfCollider;
    const platform::PhysicsWorld& colliders;
    GuestLookAhead::Answer& out;

    /// The guest whose body `id` is, NoGuest for a body that is no guest (or one listed after the copy).
    std::int32_t GuestOf(platform::ColliderId id) const {
        if (id.Index >= guestOfCollider.size())
            return GuestLookAhead::NoGuest;
        const std::uint64_t entry = guestOfCollider[id.Index];
        const std::uint64_t slot = entry & 0xffffffffu;
        // An entry left from an earlier copy (a guest gone, or its slot moved) names a guest only if
        // that guest's row still has the body.
        if (entry == 0 || static_cast<std::uint32_t>(entry >> 32) != id.Generation || slot >= rowCount ||
            rows[slot].collider != id)
            return GuestLookAhead::NoGuest;
        return static_cast<std::int32_t>(slot);
    }
    bool IsPassing(std::int32_t other) const {
        return other >= 0 && std::find(out.passing.begin(), out.passing.end(), other) != out.passing.end();
    }
    static bool HeadsElsewhere(const GuestLookAhead::Row& a, const GuestLookAhead::Row& b) {
        return a.currentIndex != b.currentIndex || a.goToExit != b.goToExit || a.canOff != b.canOff;
    }

    /// One ray against the guests' layers, passing by the guests being passed. Whether it met a body and
    /// which guest it was; `distance` where it met it. [Units: m]
    bool Meets(glm::vec3 from, glm::vec3 direction, float length, platform::StartInside inside,
               std::int32_t& met, float& distance) {
        std::optional<platform::RayHit> hit =
            colliders.RaycastAnyHit(from, direction, length, me.layer, me.collider, inside);
        if (!hit)
            return false;
        std::int32_t other = GuestOf(hit->Collider);
        // Look past the guests being passed. Their bodies and its own, which the ray may start in, are
        // passed by too: the only bodies the ray could start in and still meet.
        for (int tries = 0; IsPassing(other); ++tries) {
            if (tries == GuestLookAhead::PassingCapacity)
                return false;
            hit = colliders.RaycastAnyHit(from, direction, length, me.layer,
                                          rows[static_cast<std::size_t>(other)].collider,
                                          platform::StartInside::Ignored);
            if (!hit || hit->Collider == me.collider)
                return false;
            other = GuestOf(hit->Collider);
        }
        met = other;
        distance = hit->Distance;
        out.lastBlocker = hit->Collider;
        return true;
    }

    /// The rays of one look: three straight on (left, middle, right), three along the way the guest
    /// walks while it still turns towards it, and its own front. [Units: m, world]
    struct Rays {
        glm::vec3 way{0.0f};
        glm::vec3 wayFrom{0.0f};
        glm::vec3 wayDirections[3];
        bool turning = false;
        glm::vec3 frontFrom{0.0f};
        /// Length of the front ray: from the centre up to where the rays start (0: none).
        float ahead = 0.0f;
    };
    /// Ray numbers, as the one that hit last is kept: 0-2 straight on, 3-5 along the way, 6 the front.
    static constexpr int FirstWayRay = 3;
    static constexpr int FrontRay = 6;

    Rays Aim() const {
        Rays rays;
        // The way the guest walks: towards the next corner of its path. Turning towards it (just let out
        // of a ride facing elsewhere, or round a corner) its body already walks that way while its rays
        // still look aside, so it looks that way too and never walks into the guest in front.
        const glm::vec3 flatForward = Flat(me.forward);
        rays.way = flatForward;
        if (me.hasCorner) {
            const glm::vec3 towards = Flat(me.corner - me.position);
            if (glm::dot(towards, towards) > 1e-6f)
                rays.way = glm::normalize(towards);
        }
        const glm::vec3 reach = me.from - me.position;
        rays.ahead =
            glm::dot(Flat(reach), glm::dot(flatForward, flatForward) > 1e-6f ? glm::normalize(flatForward)
                                                                             : glm::vec3(0.0f, 0.0f, 1.0f));
        const glm::vec3 up(0.0f, reach.y, 0.0f);
        rays.turning = glm::dot(rays.way, flatForward) < TurningCosine * glm::length(flatForward);
        if (rays.turning) {
            const glm::vec3 way = rays.way;
            const glm::vec3 wayRight(way.z, 0.0f, -way.x);
            rays.wayFrom = me.position + up + way * rays.ahead;
            rays.wayDirections[0] = way + 0.5f * wayRight;
            rays.wayDirections[1] = way;
            rays.wayDirections[2] = way - 0.5f * wayRight;
        }
        rays.frontFrom = me.position + up;
        return rays;
    }

    /// Whether the front ray's body `blocker`, met at `distance`, holds the guest. Of two whose centres
    /// stand inside each other's bodies, the one first in the order of way goes on and the other waits
    /// for it to move off.
    bool FrontHolds(std::int32_t blocker, bool startsInside) const {
        return !startsInside || blocker < 0 || rows[static_cast<std::size_t>(blocker)].wayOrder < me.wayOrder;
    }

    /// Whether ray `ray` meets the body met last, alone (no grid walk). The front ray holds only by
    /// FrontHolds' rule.
    bool LastStillMeets(const Rays& rays, int ray, std::int32_t last) const {
        const float length = me.rayDistance;
        if (ray < FirstWayRay)
            return colliders.RayHits(out.lastBlocker, me.from, me.Direction(ray), length, me.layer,
                                     QueueRayStartInside);
        if (ray < FrontRay)
            return rays.turning &&
                   colliders.RayHits(out.lastBlocker, rays.wayFrom, rays.wayDirections[ray - FirstWayRay],
                                     length, me.layer, QueueRayStartInside);
        if (!(rays.ahead > 0.0f) || !colliders.RayHits(out.lastBlocker, rays.frontFrom, rays.way, rays.ahead,
                                                       me.layer, platform::StartInside::Hits))
            return false;
        // It met the body. One that comes first in the order of way holds the guest either way; another
        // only if the ray does not start in it (from outside, the ray passing by a body it starts in
        // meets it too).
        if (FrontHolds(last, true))
            return true;
        return colliders.RayHits(out.lastBlocker, rays.frontFrom, rays.way, rays.ahead, me.layer,
                                 platform::StartInside::Ignored);
    }

    /// Whether a body in front holds the guest: the three rays (also along the way it walks while it
    /// still turns towards it), then its own front. `blocker`: the guest met, NoGuest for another body.
    bool LookAhead(std::int32_t& blocker) {
        const float length = me.rayDistance;
        const Rays rays = Aim();
        // Whether any ray hits is all that counts, so the body met last is tried first (a held guest's
        // blocker is usually still there): by the ray that met it, then the three straight on.
        if (out.lastBlocker.IsValid()) {
            // Most often the body is the guest that held it last frame, whose row says so at once; else
            // the table tells (a body is one row's, so both give the same guest).
            const std::int32_t last =
                me.blocker >= 0 && static_cast<std::size_t>(me.blocker) < rowCount &&
                        rows[static_cast<std::size_t>(me.blocker)].collider == out.lastBlocker
                    ? me.blocker
                    : GuestOf(out.lastBlocker);
            if (!IsPassing(last)) {
                const int lastRay = out.lastHitRay;
                if (LastStillMeets(rays, lastRay, last)) {
                    blocker = last;
                    return true;
                }
                for (int ray = 0; ray < FirstWayRay; ++ray) {
                    if (ray != lastRay && LastStillMeets(rays, ray, last)) {
                        out.lastHitRay = static_cast<std::int8_t>(ray);
                        blocker = last;
                        return true;
                    }
                }
            }
        }
        float distance = 0.0f;
        const int first = out.lastHitRay < FirstWayRay ? out.lastHitRay : 0;
        for (int i = 0; i < 3; ++i) {
            const int ray = (first + i) % 3;
            if (Meets(me.from, me.Direction(ray), length, QueueRayStartInside, blocker, distance)) {
                out.lastHitRay = static_cast<std::int8_t>(ray);
                return true;
            }
        }
        if (rays.turning) {
            for (int i = 0; i < 3; ++i) {
                if (Meets(rays.wayFrom, rays.wayDirections[i], length, QueueRayStartInside, blocker,
                          distance)) {
                    out.lastHitRay = static_cast<std::int8_t>(FirstWayRay + i);
                    return true;
                }
            }
        }
        // Its own front, from its centre up to where the rays start: a body there (one it has been let
        // out on top of, or come level with) is in its way.
        if (rays.ahead > 0.0f &&
            Meets(rays.frontFrom, rays.way, rays.ahead, platform::StartInside::Hits, blocker, distance)) {
            if (FrontHolds(blocker, !(distance > 0.0f))) {
                out.lastHitRay = static_cast<std::int8_t>(FrontRay);
                return true;
            }
            // The body it stands in lets it go on; one entered further along its front still holds it.
            if (Meets(rays.frontFrom, rays.way, rays.ahead, platform::StartInside::Ignored, blocker,
                      distance)) {
                out.lastHitRay = static_cast<std::int8_t>(FrontRay);
                return true;
            }
            blocker = GuestLookAhead::NoGuest;
        }
        return false;
    }

    /// Whether the guest held by `blocker` goes on past it: the first of two that hold each other, or
    /// one kept waiting too long by a guest that heads elsewhere.
    bool GivesWayNoLonger(std::int32_t blocker) const {
        const GuestLookAhead::Row& other = rows[static_cast<std::size_t>(blocker)];
        // Held by each other: the first in the order of way goes on, the other waits until it has passed.
        if (self >= 0 && other.blocker == self &&
            std::find(other.passing.begin(), other.passing.end(), self) == other.passing.end() &&
            me.wayOrder < other.wayOrder)
            return true;
        // Guests bound for another entrance (or the exit) are not a line to wait in: after giving way to
        // them a moment this one walks on past them.
        return HeadsElsewhere(other, me) && me.heldByElsewhereFor >= GiveWaySeconds;
    }

    void Run() {
        out.position = me.position;
        out.currentIndex = me.currentIndex;
        out.state = GuestLookAhead::StateBits(me.active, me.goToExit, me.canOff, me.firstInQueue);
        out.hasCorner = me.hasCorner;
        out.corner = me.corner;
        out.atDestination = me.atDestination;
        out.lastHitRay = me.lastHitRay;
        out.lastBlocker = me.lastBlocker;
        out.passing = me.passing;
        out.nextPassing = me.nextPassing;

        // The first in the line is held whatever its rays would meet, so it casts none.
        bool held = me.firstInQueue;
        std::int32_t blocker = GuestLookAhead::NoGuest;
        if (!held && me.casts)
            held = LookAhead(blocker);
        // Giving way: two guests that hold each other, or one kept waiting by guests bound elsewhere,
        // would otherwise stand for good; the one that goes on passes the other by until it is clear of
        // it, and the next in its way too if that one also lets it go.
        for (int pass = 0;
             pass < GuestLookAhead::PassingCapacity && held && blocker >= 0 && GivesWayNoLonger(blocker);
             ++pass) {
            out.passing[static_cast<std::size_t>(out.nextPassing)] = blocker;
            out.nextPassing =
                static_cast<std::int8_t>((out.nextPassing + 1) % GuestLookAhead::PassingCapacity);
            blocker = GuestLookAhead::NoGuest;
            held = LookAhead(blocker);
        }
        out.held = held;
        out.heldByElsewhere =
            held && blocker >= 0 && HeadsElsewhere(rows[static_cast<std::size_t>(blocker)], me);
        out.blocker = held ? blocker : GuestLookAhead::NoGuest;
        // The body tried first next frame is the one that holds the guest now (Meets noted a body that
        // is no guest itself).
        if (!held || me.firstInQueue)
            out.lastBlocker = {};
        else if (blocker >= 0 && rows[static_cast<std::size_t>(blocker)].collider.IsValid())
            out.lastBlocker = rows[static_cast<std::size_t>(blocker)].collider;
        // A pass is over once the passed guest has left the park or is clear of this one.
        for (std::int32_t& passed : out.passing) {
            if (passed < 0 || static_cast<std::size_t>(passed) >= rowCount)
                continue;
            const GuestLookAhead::Row& other = rows[static_cast<std::size_t>(passed)];
            const glm::vec3 apart = Flat(other.position - me.position);
            if (!other.active || glm::dot(apart, apart) > PassedDistance * PassedDistance)
                passed = GuestLookAhead::NoGuest;
        }
    }
};

}  // namespace

GuestLookAhead::GuestLookAhead(platform::World& world)
    : _colliders(&world.GetSystem<platform::Physics>().Colliders()) {
    static_assert(PassingCapacity == Guest::PassingCapacity);
}

void GuestLookAhead::Add(Guest& guest) {
    guest._lookSlot = static_cast<std::int32_t>(_guests.size());
    _guests.push_back(&guest);
}

void GuestLookAhead::Remove(Guest& guest) {
    const std::int32_t slot = guest._lookSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= _guests.size() ||
        _guests[static_cast<std::size_t>(slot)] != &guest)
        return;
    _guests[static_cast<std::size_t>(slot)] = nullptr;
    _hasFreeSlots = true;
    guest._lookSlot = NoGuest;
    // Its body's entry stays: once that collider is gone no ray names it, and its slot's generation
    // tells any new collider there apart.
}

Guest* GuestLookAhead::GuestAt(std::int32_t slot) const {
    return slot >= 0 && static_cast<std::size_t>(slot) < _guests.size()
               ? _guests[static_cast<std::size_t>(slot)]
               : nullptr;
}

Guest* GuestLookAhead::GuestOfBody(platform::ColliderId id) const {
    if (!id.IsValid() || id.Index >= _guestOfCollider.size())
        return nullptr;
    const std::uint64_t entry = _guestOfCollider[id.Index];
    const std::uint64_t slot = entry & 0xffffffffu;
    if (entry == 0 || static_cast<std::uint32_t>(entry >> 32) != id.Generation || slot >= _rowCount ||
        _rows[slot].collider != id)
        return nullptr;
    return GuestAt(static_cast<std::int32_t>(slot));
}

void GuestLookAhead::PrefetchGuest(const Guest& guest) {
    // What the copy reads lies at the start of the guest, from its object (for the transform) to the
    // rays' layers.
    platform::Prefetch(&guest);
    platform::Prefetch(&guest._queue);
    platform::Prefetch(&guest._own);
    platform::Prefetch(&guest._layerGuest);
}

void GuestLookAhead::PrefetchParts(const Guest& guest) {
    const platform::Transform& transform = guest.GetTransform();
    platform::Prefetch(&transform);
    platform::Prefetch(reinterpret_cast<const char*>(&transform) + 64);
    if (guest._own.rayPoint) {
        platform::Prefetch(guest._own.rayPoint);
        platform::Prefetch(reinterpret_cast<const char*>(guest._own.rayPoint) + 64);
    }
    if (guest._own.agent)
        platform::Prefetch(guest._own.agent);
}

void GuestLookAhead::PrefetchAgentRecord(const Guest& guest) {
    if (guest._own.agent)
        guest._own.agent->PrefetchRecord();
}

void GuestLookAhead::PrefetchAgentCorners(const Guest& guest) {
    if (guest._own.agent)
        guest._own.agent->PrefetchCorners();
}

void GuestLookAhead::PrefetchTick(const Guest& guest) {
    platform::Prefetch(&guest._isActive);
    platform::Prefetch(&guest._queue);
    platform::Prefetch(&guest._own);
    platform::Prefetch(&guest._hasFaced);
    platform::Prefetch(&guest._stillAt);
}

void GuestLookAhead::PrefetchTickParts(const Guest& guest) {
    platform::Prefetch(&guest.GetTransform());
    if (guest._own.figure)
        platform::Prefetch(guest._own.figure);
}

void GuestLookAhead::CopyRow(const Guest& guest, Row& row) {
    row.active = guest._isActive;
    row.goToExit = guest._isGoToExit;
    row.canOff = guest._isCanOff;
    row.firstInQueue = guest._isFirstInQueue;
    row.currentIndex = guest._currentIndex;
    if (!row.active) {
        row.casts = false;
        row.collider = {};
        row.wayOrder = 0;
        row.blocker = NoGuest;
        row.passing = {NoGuest, NoGuest, NoGuest, NoGuest};
        return;  // its body is off: no ray meets it and it casts none; a pass of it ends
    }
    const Guest::QueueState& queue = guest._queue;
    const platform::Collider* collider = guest._own.collider;
    row.collider = queue.body.IsValid() ? queue.body : collider ? collider->Id() : platform::ColliderId{};
    row.wayOrder = row.collider.Index;
    row.blocker = queue.blocker;
    row.passing = queue.passing;
    row.nextPassing = queue.nextPassing;
    row.heldByElsewhereFor = queue.heldByElsewhereFor;
    row.lastBlocker = queue.lastBlocker;
    row.lastHitRay = queue.lastHitRay;
    row.rayDistance = guest._rayDistance;
    row.layer = guest._layerGuest;

    const platform::Transform& transform = guest.GetTransform();
    // Left, straight on, right: forward ± half the guest's right vector, about 26.6° either side. Axes
    // from the cached world matrices: a standing guest's are read, not recomposed up the tree.
    const glm::mat4x3& body = transform.WorldPose();
    row.position = body[3];
    const platform::Transform* rayPoint = guest._own.rayPoint;
    row.casts = rayPoint && guest._rayDistance > 0.0f;
    if (rayPoint) {
        // The ray point's pose: under the guest's cached one when it hangs straight under the guest.
        const glm::mat4x3 origin =
            guest._own.rayPointIsChild ? rayPoint->PoseUnder(body) : rayPoint->WorldPose();
        row.from = origin[3];
        row.forward = glm::normalize(origin[2]);
        row.halfRight = 0.5f * glm::normalize(body[0]);
    }
    row.hasCorner = false;
    row.atDestination = false;
    if (const platform::NavAgent* agent = guest._own.agent; agent && agent->Enabled()) {
        const std::span<const glm::vec3> corners = agent->PathCorners();
        if (corners.size() >= 2) {
            row.corner = corners[1];
            row.hasCorner = true;
        }
        const glm::vec3 offset = row.position - agent->Destination();
        const float reach = agent->StoppingDistance() + Guest::ArrivalSlack;
        row.atDestination = glm::dot(offset, offset) <= reach * reach;
    }
}

void GuestLookAhead::CopyRowKeeping(const Guest& guest, Row& row) {
    // A standing crowd's rows come out the same frame after frame: each line is stored only where it
    // differs, so the other threads that read it next keep their copies instead of fetching it again
    // from the core that wrote it.
    Row fresh = row;
    CopyRow(guest, fresh);
    static_assert(sizeof(Row) == 2 * CacheLineBytes);
    const auto* from = reinterpret_cast<const unsigned char*>(&fresh);
    auto* to = reinterpret_cast<unsigned char*>(&row);
    for (std::size_t line = 0; line < sizeof(Row); line += CacheLineBytes) {
        if (std::memcmp(from + line, to + line, CacheLineBytes) != 0)
            std::memcpy(to + line, from + line, CacheLineBytes);
    }
}

bool GuestLookAhead::StillHolds(const Guest& guest, const Answer& answer) {
    return StateBits(guest._isActive, guest._isGoToExit, guest._isCanOff, guest._isFirstInQueue) ==
               answer.state &&
           guest._currentIndex == answer.currentIndex && guest.GetTransform().Position() == answer.position;
}

void GuestLookAhead::Look(const Row& me, std::int32_t self, const Row* rows, std::size_t rowCount,
                          const std::vector<std::uint64_t>& guestOfCollider,
                          const platform::PhysicsWorld& colliders, Answer& answer) {
    Looker{me, self, rows, rowCount, guestOfCollider, colliders, answer}.Run();
}

void GuestLookAhead::Advance(platform::World& world) {
    ++_frame;
    _lookedAt = 0;
    // Slots of guests gone since the last copy are taken back, the others keeping their order, and
    // the slots the guests keep of each other follow (a gone one reads as none).
    if (_hasFreeSlots) {
        _slotMoves.assign(_guests.size(), NoGuest);
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _guests.size(); ++i) {
            if (!_guests[i])
                continue;
            _slotMoves[i] = static_cast<std::int32_t>(kept);
            _guests[kept++] = _guests[i];
        }
        _guests.resize(kept);
        auto moved = [this](std::int32_t slot) {
            return slot >= 0 && static_cast<std::size_t>(slot) < _slotMoves.size()
                       ? _slotMoves[static_cast<std::size_t>(slot)]
                       : NoGuest;
        };
        for (std::size_t i = 0; i < _guests.size(); ++i) {
            Guest& guest = *_guests[i];
            guest._lookSlot = static_cast<std::int32_t>(i);
            guest._queue.blocker = moved(guest._queue.blocker);
            for (std::int32_t& passed : guest._queue.passing) passed = moved(passed);
        }
        _hasFreeSlots = false;
    }
    _rowCount = _guests.size();
    if (_rows.size() < _rowCount) {
        _rows.resize(_rowCount);
        _answers.resize(_rowCount);
        _steady.resize(_rowCount);
    }
    _steadyCount = 0;
    if (_rowCount == 0)
        return;

    platform::JobSystem& jobs = world.GetSystem<platform::JobSystem>();
    // The copy, and which guest each body is. A guest's world pose is read from its cache, which every
    // guest whose collider the physics step synced has up to date; bringing a stale one up to date writes
    // the cache (and its parent's), so those rows are left to the game thread, as are bodies whose entry
    // the table has no room for yet.
    if (_staleMarks.size() < _rowCount)
        _staleMarks.resize(_rowCount);
    std::atomic<std::size_t> marked{0};
    // Rows are stored only where they change when other threads read them; on one thread that would
    // only add the compares.
    const bool keepLines = jobs.ThreadCount() > 1;
    jobs.ParallelFor(_rowCount, GuestsPerChunk, [&](std::size_t begin, std::size_t end, int) {
        // The guests lie wherever they were made and another core wrote most of what is read here last:
        // ask for the next ones' lines while this one is copied, each link of a guest's chain once the
        // one before it is in (the guest, its parts, its agent's record, its path's corners).
        for (std::size_t i = begin; i < std::min(end, begin + 4 * CopyLookAhead); ++i)
            PrefetchGuest(*_guests[i]);
        for (std::size_t i = begin; i < std::min(end, begin + 3 * CopyLookAhead); ++i) PrefetchParts(*_guests[i]);
        for (std::size_t i = begin; i < std::min(end, begin + 2 * CopyLookAhead); ++i)
            PrefetchAgentRecord(*_guests[i]);
        for (std::size_t i = begin; i < std::min(end, begin + CopyLookAhead); ++i)
            PrefetchAgentCorners(*_guests[i]);
        std::size_t marks = 0;
        for (std::size_t i = begin; i < end; ++i) {
            if (i + 4 * CopyLookAhead < end)
                PrefetchGuest(*_guests[i + 4 * CopyLookAhead]);
            if (i + 3 * CopyLookAhead < end)
                PrefetchParts(*_guests[i + 3 * CopyLookAhead]);
            if (i + 2 * CopyLookAhead < end)
                PrefetchAgentRecord(*_guests[i + 2 * CopyLookAhead]);
            if (i + CopyLookAhead < end)
                PrefetchAgentCorners(*_guests[i + CopyLookAhead]);
            const Guest& guest = *_guests[i];
            const platform::Transform& transform = guest.GetTransform();
            const platform::Transform* rayPoint = guest._own.rayPoint;
            std::uint8_t mark = 0;
            if (guest._isActive &&
                (!transform.HasCurrentWorldPose() ||
                 (rayPoint && !guest._own.rayPointIsChild && !rayPoint->HasCurrentWorldPose()))) {
                mark = StaleRow;
            } else {
                if (keepLines)
                    CopyRowKeeping(guest, _rows[i]);
                else
                    CopyRow(guest, _rows[i]);
                if (!NoteBody(i, false))
                    mark = NoBodyEntry;
            }
            _staleMarks[i] = mark;
            marks += mark != 0;
        }
        if (marks)
            marked.fetch_add(marks, std::memory_order_relaxed);
    });
    if (marked.load() > 0) {
        for (std::size_t i = 0; i < _rowCount; ++i) {
            if (_staleMarks[i] == StaleRow)
                CopyRow(*_guests[i], _rows[i]);
            if (_staleMarks[i])
                NoteBody(i, true);
        }
    }

    // The answers, each in its guest's slot, and whether each guest's tick would change anything.
    std::atomic<std::size_t> lookedAt{0};
    std::atomic<std::size_t> steadyCount{0};
    const double now = world.GetTime().GameTime();
    // Worth it only with workers to share the checks with: on one thread they would cost what they spare
    // the ticks, and more.
    const bool findSteady = _steadyTicks && jobs.ThreadCount() > 1;
    jobs.ParallelFor(_rowCount, GuestsPerChunk, [&](std::size_t begin, std::size_t end, int) {
        std::size_t looked = 0;
        std::size_t steady = 0;
        // A look first asks which guest the body met last is, then reads that guest's row, most often
        // one another worker wrote: both are asked for a few guests ahead.
        for (std::size_t i = begin; i < std::min(end, begin + BlockerLookAhead); ++i)
            PrefetchBodyEntry(_rows[i]);
        for (std::size_t i = begin; i < end; ++i) {
            if (i + BlockerLookAhead < end)
                PrefetchBodyEntry(_rows[i + BlockerLookAhead]);
            if (i + BlockerLookAhead / 2 < end) {
                const Row& ahead = _rows[i + BlockerLookAhead / 2];
                PrefetchBlockerRow(ahead);
                // The body met last is tested first, by itself.
                if (Wanted(ahead) && ahead.lastBlocker.IsValid())
                    _colliders->PrefetchCollider(ahead.lastBlocker);
                // What Guest::TickKeepsAll reads of the guest, then (once that is in) its transform and
                // animator.
                if (findSteady && Wanted(ahead))
                    PrefetchTick(*_guests[i + BlockerLookAhead / 2]);
            }
            if (findSteady && i + BlockerLookAhead / 4 < end && Wanted(_rows[i + BlockerLookAhead / 4]))
                PrefetchTickParts(*_guests[i + BlockerLookAhead / 4]);
            const Row& row = _rows[i];
            Answer& answer = _answers[i];
            SteadyNote& note = _steady[i];
            if (!Wanted(row)) {
                if (answer.looked)
                    answer.looked = false;
                if (note.steady != Steady::No)
                    note.steady = Steady::No;
                continue;
            }
            // Worked out aside and stored only where it differs from last frame's: a held crowd's answers
            // mostly stay the same, and a line left unwritten stays in the game thread's cache too.
            Answer fresh;
            Look(row, static_cast<std::int32_t>(i), _rows.data(), _rowCount, _guestOfCollider, *_colliders,
                 fresh);
            fresh.looked = true;
            if (std::memcmp(&fresh, &answer, sizeof(Answer)) != 0)
                answer = fresh;
            ++looked;
            SteadyNote seen;
            const Guest& guest = *_guests[i];
            if (findSteady && guest.TickKeepsAll(fresh, now)) {
                seen.edits = guest._edits;
                seen.currentIndex = guest._currentIndex;
                seen.poseVersion = guest.GetTransform().PoseVersion();
                seen.state = fresh.state;
                seen.steady = fresh.heldByElsewhere ? Steady::HeldByElsewhere : Steady::Still;
                ++steady;
            }
            if (!(seen == note))
                note = seen;
        }
        lookedAt.fetch_add(looked, std::memory_order_relaxed);
        steadyCount.fetch_add(steady, std::memory_order_relaxed);
    });
    _lookedAt = lookedAt.load();
    _steadyCount = steadyCount.load();
}

void GuestLookAhead::PrefetchBodyEntry(const Row& row) const {
    if (row.lastBlocker.IsValid() && row.lastBlocker.Index < _guestOfCollider.size())
        platform::Prefetch(&_guestOfCollider[row.lastBlocker.Index]);
}

void GuestLookAhead::PrefetchBlockerRow(const Row& row) const {
    if (!row.lastBlocker.IsValid())
        return;
    // Most often the body met last is the guest that held it, whose slot the row keeps: no need to wait
    // for the table entry.
    if (row.blocker >= 0 && static_cast<std::size_t>(row.blocker) < _rowCount) {
        platform::Prefetch(&_rows[static_cast<std::size_t>(row.blocker)]);
        return;
    }
    if (row.lastBlocker.Index >= _guestOfCollider.size())
        return;
    const std::uint64_t slot = _guestOfCollider[row.lastBlocker.Index] & 0xffffffffu;
    if (slot < _rowCount)
        platform::Prefetch(&_rows[slot]);
}

bool GuestLookAhead::NoteBody(std::size_t slot, bool grow) {
    const platform::ColliderId id = _rows[slot].collider;
    if (!id.IsValid())
        return true;
    if (id.Index >= _guestOfCollider.size()) {
        if (!grow)
            return false;
        _guestOfCollider.resize(std::max<std::size_t>(id.Index + 1, _guestOfCollider.size() * 2), 0);
    }
    // Each body is one guest's, so each entry is written by one row; only where it changes, so the
    // line stays in the caches of the threads that read it.
    const std::uint64_t entry =
        (static_cast<std::uint64_t>(id.Generation) << 32) | static_cast<std::uint64_t>(slot);
    if (_guestOfCollider[id.Index] != entry)
        _guestOfCollider[id.Index] = entry;
    return true;
}

GuestLookAhead::Steady GuestLookAhead::SteadyTick(const Guest& guest) {
    const std::int32_t slot = guest._lookSlot;
    if (slot < 0 || static_cast<std::size_t>(slot) >= _rowCount)
        return Steady::No;
    const std::size_t at = static_cast<std::size_t>(slot);
    // Guests tick in the order of their slots: ask for what the next ones' ticks read, written on other
    // cores. A steady one's check reads its flags and its transform; another's tick its answer, its own
    // lines, then (once those are in) its transform and animator.
    if (at + 2 * AnswerLookAhead < _rowCount) {
        if (const Guest* ahead = _guests[at + 2 * AnswerLookAhead]) {
            if (_steady[at + 2 * AnswerLookAhead].steady != Steady::No)
                platform::Prefetch(&ahead->_isActive);
            else
                PrefetchTick(*ahead);
        }
    }
    if (at + AnswerLookAhead < _rowCount) {
        if (const Guest* ahead = _guests[at + AnswerLookAhead]) {
            if (_steady[at + AnswerLookAhead].steady != Steady::No) {
                PrefetchPose(*ahead);
            } else {
                platform::Prefetch(&_answers[at + AnswerLookAhead]);
                PrefetchTickParts(*ahead);
            }
        }
    }
    const SteadyNote& note = _steady[at];
    if (note.steady == Steady::No || note.edits != guest._edits || note.currentIndex != guest._currentIndex ||
        note.state != StateBits(guest._isActive, guest._isGoToExit, guest._isCanOff, guest._isFirstInQueue) ||
        note.poseVersion != guest.GetTransform().PoseVersion())
        return Steady::No;
    return note.steady;
}

void GuestLookAhead::PrefetchPose(const Guest& guest) {
    const platform::Transform& transform = guest.GetTransform();
    platform::Prefetch(&transform);
    platform::Prefetch(reinterpret_cast<const char*>(&transform) + sizeof(platform::Transform) - 1);
}

const GuestLookAhead::Answer& GuestLookAhead::AnswerFor(Guest& guest) {
    const std::int32_t slot = guest._lookSlot;
    const bool listed = slot >= 0 && static_cast<std::size_t>(slot) < _rowCount;
    if (listed) {
        // What the next guests' ticks read was asked for by SteadyTick, which every tick calls first.
        const Answer& answer = _answers[static_cast<std::size_t>(slot)];
        if (answer.looked && StillHolds(guest, answer))
            return answer;
    }
    // Let into the park, put at the head of a line or sent on since the copy (or listed after it): its
    // own row again, the others' as copied.
    CopyRow(guest, _lateRow);
    Look(_lateRow, listed ? slot : Unlisted, _rows.data(), _rowCount, _guestOfCollider, *_colliders, _late);
    _late.looked = true;
    return _late;
}

std::uint64_t GuestLookAhead::AnswersHash() const {
    std::uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const auto& value) {
        unsigned char bytes[sizeof(value)];
        std::memcpy(bytes, &value, sizeof(value));
        for (unsigned char b : bytes) hash = (hash ^ b) * 1099511628211ull;
    };
    for (std::size_t i = 0; i < _rowCount; ++i) {
        const Answer& a = _answers[i];
        if (!a.looked)
            continue;
        add(i);
        add(a.held);
        add(a.heldByElsewhere);
        add(a.lastHitRay);
        add(a.nextPassing);
        add(a.blocker);
        add(a.lastBlocker.Index);
        add(a.lastBlocker.Generation);
        for (std::int32_t passed : a.passing) add(passed);
    }
    return hash;
}

}  // namespace game
