// The park file: the models every attraction shares: the toilet, the parachute and the balloon.
#include "content/ParkFileReader.h"

namespace content::parkfile {

void ParkFileReader::ReadToilet(const Reader& r) {
    r.AllowOnly({"parts", "spawnPoint", "animator"});
    _out.toilet.parts = ReadParts(r, "parts", false, true);
    _out.toilet.spawnPoint = r.Vec3("spawnPoint");
    std::set<std::string> names;
    CollectNames(_out.toilet.parts, names);
    _out.toilet.animator = ReadAnimator(r, "animator", true, names);
    RequireEvent(r, "animator", _out.toilet.animator.get(), "Open", "Closed");
}

/// A parachute or balloon: its "Fly" clip must carry each of `events`, or the merged guest never
/// comes down (and the merge never ends).
ArrivalModel ParkFileReader::ReadArrival(const Reader& r, const std::vector<std::string>& events) {
    r.AllowOnly({"parts", "spawnPoint", "guestParent", "carrier", "animator"});
    ArrivalModel m;
    m.parts = ReadParts(r, "parts", false, true);
    m.spawnPoint = r.Vec3("spawnPoint");
    m.guestParent = r.Vec3("guestParent");
    m.carrier = r.Has("carrier") ? r.String("carrier") : std::string();
    std::set<std::string> names;
    CollectNames(m.parts, names);
    if (!m.carrier.empty() && !names.count(m.carrier))
        r.Fail("carrier", "names no part called " + Quoted(m.carrier) + " of this model");
    m.animator = ReadAnimator(r, "animator", true, names);
    // One line for a missing state, not one per event it would have carried.
    if (m.animator && m.animator->FindState("Fly") < 0)
        r.Fail("animator", "a state named " + Quoted("Fly") + " is needed");
    else
        for (const std::string& event : events) RequireEvent(r, "animator", m.animator.get(), "Fly", event);
    return m;
}

}  // namespace content::parkfile
