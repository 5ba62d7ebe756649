// The park file: the models every attraction shares: the toilet, the parachute and the balloon.
#include "content/ParkFileReader.h"

namespace content::parkfile {

void ParkFileReader::ReadToilet(const TableReader& r) {
    _out.toilet.parts = ReadParts(r, "parts", false);
    _out.toilet.spawnPoint = r.Vec3("spawnPoint");
    std::set<std::string> names;
    CollectNames(_out.toilet.parts, names);
    _out.toilet.animator = ReadAnimator(r, "animator", names);
    RequireEvent(r.At(), "animator", _out.toilet.animator.get(), "Open", "Closed");
}

/// A parachute or balloon: its "Fly" clip must carry each of `events`, or the merged guest never
/// comes down (and the merge never ends).
ArrivalModel ParkFileReader::ReadArrival(const TableReader& r, const std::vector<std::string>& events) {
    ArrivalModel m;
    m.parts = ReadParts(r, "parts", false);
    m.spawnPoint = r.Vec3("spawnPoint");
    m.guestParent = r.Vec3("guestParent");
    m.carrier = r.Text("carrier");
    std::set<std::string> names;
    CollectNames(m.parts, names);
    if (!m.carrier.empty() && !names.count(m.carrier))
        r.Fail("carrier", "names no part called " + Quoted(m.carrier) + " of this model");
    m.animator = ReadAnimator(r, "animator", names);
    // One line for a missing state, not one per event it would have carried.
    if (m.animator && m.animator->FindState("Fly") < 0)
        r.Fail("animator", "a state named " + Quoted("Fly") + " is needed");
    else
        for (const std::string& event : events)
            RequireEvent(r.At(), "animator", m.animator.get(), "Fly", event);
    return m;
}

}  // namespace content::parkfile
