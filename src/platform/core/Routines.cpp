/*
 * Runs each routine from wait to wait. Starting one files its entry and resumes it at once; every
 * resume ends by queueing the next wake or finishing the routine. The world's later call to resume
 * due wakes repeats that step. Entries own the coroutine frames, while the queue holds only ids,
 * so a stopped routine's wake may remain queued and is dropped when it comes up.
 */
#include "platform/core/Routines.h"

namespace platform {

namespace {
// Game time accumulates frame deltas in floating point; a wait of exactly 1 s after 60 frames of 1/60 s
// must not slip a frame because the sum came out a hair short.
constexpr double kWakeSlack = 1e-9;
}  // namespace

Routines::~Routines() {
    for (auto& [id, entry] : _entries) entry.handle.destroy();
}

RoutineHandle Routines::Start(Component* owner, Routine routine, double now, std::uint64_t frame) {
    Routine::Handle h = routine.Release();
    if (!h)
        return {};
    std::uint64_t id = _nextId++;
    // Filed before the first resume, so the routine's own code can already find and stop it.
    _entries.emplace(id, Entry{h, owner, false});
    if (owner)
        _byOwner.emplace(owner, id);
    Resume(id, now, frame);
    return IsRunning(RoutineHandle{id}) ? RoutineHandle{id} : RoutineHandle{};
}

void Routines::Resume(std::uint64_t id, double now, std::uint64_t frame) {
    auto it = _entries.find(id);
    if (it == _entries.end())
        return;
    Routine::Handle h = it->second.handle;
    // Starting a routine from inside another nests this call, so the outer id is restored
    // afterwards.
    std::uint64_t outer = _running;
    _running = id;
    h.resume();
    _running = outer;
    it = _entries.find(id);  // the routine may have started others, rehashing the map
    if (it == _entries.end())
        return;
    if (it->second.stopRequested || h.done()) {
        Finish(id);
        return;
    }
    // The wait counts from this frame's time, not from the wake's due time: due at 2.00 but
    // resumed at 2.01, a 0.5 s wait ends at 2.51.
    Schedule(id, now + h.promise().wait, frame);
}

void Routines::Schedule(std::uint64_t id, double at, std::uint64_t frame) {
    _queue.push(Wake{at, _nextSeq++, id, frame});
}

void Routines::Finish(std::uint64_t id) {
    auto it = _entries.find(id);
    if (it == _entries.end())
        return;
    Entry entry = it->second;
    // Erased before the frame is destroyed, so destructors of its locals that call back in no
    // longer find this id.
    _entries.erase(it);
    if (entry.owner) {
        auto range = _byOwner.equal_range(entry.owner);
        for (auto o = range.first; o != range.second; ++o) {
            if (o->second == id) {
                _byOwner.erase(o);
                break;
            }
        }
    }
    entry.handle.destroy();
}

void Routines::Stop(RoutineHandle handle) {
    auto it = _entries.find(handle.id);
    if (it == _entries.end())
        return;
    if (_running == handle.id || it->second.stopRequested) {
        // Its frame is executing right now: end it when it next suspends.
        it->second.stopRequested = true;
        return;
    }
    Finish(handle.id);
}

void Routines::StopAllOf(const Component* owner) {
    // Ids are copied first because finishing a routine erases from the range being walked.
    std::vector<std::uint64_t> ids;
    auto range = _byOwner.equal_range(owner);
    for (auto o = range.first; o != range.second; ++o) ids.push_back(o->second);
    for (std::uint64_t id : ids) Stop(RoutineHandle{id});
}

bool Routines::IsRunning(RoutineHandle handle) const {
    auto it = _entries.find(handle.id);
    return it != _entries.end() && !it->second.stopRequested;
}

void Routines::ResumeDue(double now, std::uint64_t frame) {
    std::vector<Wake> later;
    while (!_queue.empty()) {
        Wake top = _queue.top();
        if (top.at > now + kWakeSlack)
            break;
        _queue.pop();
        // A zero wait begun in frame 10 is due at once but is set aside until frame 11; requeueing
        // it inside the loop would pop it forever. Its sequence number is kept, so wakes due at
        // equal times still resume in the order they were filed.
        if (top.frame >= frame) {
            later.push_back(top);
            continue;
        }
        auto it = _entries.find(top.id);
        if (it == _entries.end() || it->second.stopRequested)
            continue;  // stopped while waiting
        Resume(top.id, now, frame);
    }
    for (const Wake& w : later) _queue.push(w);
}

}  // namespace platform
