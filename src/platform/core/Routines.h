#pragma once
// The one scheduler of timed routines: a time-ordered queue resumed at one point of the frame.
#include <cstdint>
#include <queue>
#include <unordered_map>
#include <vector>

#include "platform/core/Routine.h"

namespace platform {

class Component;

class Routines {
public:
    ~Routines();

    /// Runs the routine at once up to its first wait; returns its handle (empty if it already ended).
    RoutineHandle Start(Component* owner, Routine routine, double now, std::uint64_t frame);
    /// Stops a routine; safe for a finished or unknown handle and from inside the routine itself.
    void Stop(RoutineHandle handle);
    void StopAllOf(const Component* owner);
    bool IsRunning(RoutineHandle handle) const;
    std::size_t Count() const { return _entries.size(); }

    /// Resumes every routine whose wait has elapsed by `now` and that began waiting before `frame`.
    /// A wait never ends in the frame it began, so a loop of zero waits runs once per frame.
    void ResumeDue(double now, std::uint64_t frame);

private:
    struct Entry {
        Routine::Handle handle;
        const Component* owner = nullptr;
        bool stopRequested = false;
    };
    struct Wake {
        double at;
        std::uint64_t seq;
        std::uint64_t id;
        std::uint64_t frame;  // the frame the wait began in
        bool operator>(const Wake& o) const { return at != o.at ? at > o.at : seq > o.seq; }
    };

    /// Resumes one routine and files it again, or ends it.
    void Resume(std::uint64_t id, double now, std::uint64_t frame);
    void Schedule(std::uint64_t id, double at, std::uint64_t frame);
    void Finish(std::uint64_t id);

    std::unordered_map<std::uint64_t, Entry> _entries;
    std::unordered_multimap<const Component*, std::uint64_t> _byOwner;
    std::priority_queue<Wake, std::vector<Wake>, std::greater<Wake>> _queue;
    std::uint64_t _nextId = 1;
    std::uint64_t _nextSeq = 1;
    std::uint64_t _running = 0;
};

}  // namespace platform
