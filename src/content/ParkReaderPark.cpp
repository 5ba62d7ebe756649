// The park file: a park with its ground, decor, camera and bus, and the points guests must reach.
#include "content/ParkFileReader.h"

namespace content::parkfile {

// CheckReachable runs last because a point can be blocked by an attraction that comes later in the
// list. It also uses the toilet, parachute and balloon spawn points held in _out, so those shared
// models have to be read before a park is.
ParkDesign ParkFileReader::ReadPark(const TableReader& r) {
    ParkDesign park;
    park.name = r.Text("name");

    const TableReader ground = r.Record("ground");
    park.groundSize = ground.Vec2("size");
    if (park.groundSize.x < 1.0f || park.groundSize.y < 1.0f)
        ground.Fail("size", "must be at least 1 m each way");
    park.groundCenter = ground.Vec3("center");
    ReadMaterialRef(ground.At(), "material", park.groundMaterial, nullptr);

    park.decor = ReadParts(r, "decor", false);
    park.camera = ReadCamera(r.Record("camera"));
    park.bus = ReadBus(r.Record("bus"));

    std::set<int> indices;
    for (const TableReader& a : r.List("attractions")) {
        AttractionDesign attraction = ReadAttraction(a);
        // Two attractions with one _index would read and write each other's seats.
        if (!indices.insert(attraction.index).second)
            a.Fail("_index", std::to_string(attraction.index) + " is used by two attractions of this park");
        // Stored even when its index was a duplicate, so element i stays entry i of the file's
        // list; CheckReachable builds its "attractions[i]." paths from that position.
        park.attractions.push_back(std::move(attraction));
    }
    const int count = static_cast<int>(park.attractions.size());
    if (r.Has("attractions"))
        r.CheckCount("attractions", park.attractions.size());
    // With 5 attractions the value passed is 4. std::max keeps it at 0 for an empty park, where
    // count - 1 would be -1.
    park.MaxAttractionCount = r.Int("MaxAttractionCount", std::max(count - 1, 0), 0, std::max(count - 1, 0));

    park.MaxGuests = r.Int("MaxGuests");

    CheckReachable(r, park);
    return park;
}

CameraDesign ParkFileReader::ReadCamera(const TableReader& r) {
    CameraDesign c;
    c.fieldOfView = r.Number("fieldOfView");
    c.nearClip = r.Number("near");
    c.farClip = r.Number("far");
    // Equal distances are rejected too, since they would leave no depth between the two planes.
    if (c.farClip <= c.nearClip)
        r.Fail("far", "must be beyond near");
    c.forMergePoint = ReadPoint(r, "forMergePoint");
    c.startMergePoint = ReadPoint(r, "startMergePoint");
    const TableReader merge = r.Record("merge");
    if (merge.IsObject()) {
        const std::vector<Reader> points = merge.Elements("points");
        for (const Reader& p : points) {
            const json& v = p.Value();
            // The shape is checked by hand before get<float>(), which throws on a value that is
            // not a number. A malformed point is reported and skipped, and the loop goes on to
            // find further mistakes.
            if (!v.is_array() || v.size() != 3 ||
                !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
                p.Fail("must be a point [x, y, z]");
                continue;
            }
            c.mergePoints.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        }
        // Participant i stands on point i.
        if (merge.Has("points"))
            merge.CheckCount("points", points.size());
        if (merge.Has("burst"))
            c.mergeBurst = ReadParticle(merge.Record("burst"));
    }
    return c;
}

BusDesign ParkFileReader::ReadBus(const TableReader& r) {
    BusDesign b;
    b.place = ReadPlace(r);
    b.spawnPoint = r.Vec3("spawnPoint");
    b.delayBetweenShowNewGuest = r.Number("delayBetweenShowNewGuest");
    b.parts = ReadParts(r, "parts", false);
    std::set<std::string> names;
    // The names are gathered before the animator is read, because ReadAnimator takes the set of
    // this model's part names.
    CollectNames(b.parts, names);
    b.animator = ReadAnimator(r, "animator", names);
    RequireEvent(r.At(), "animator", b.animator.get(), "Start", "EndStart");
    RequireEvent(r.At(), "animator", b.animator.get(), "Finish", "EndFinish");
    return b;
}

// Turns the local point by the owner's rotation, then shifts it by the owner's position. With an
// owner at (10, 0, 5) turned 90 degrees about y, local (0, 0, 2) becomes (12, 0, 5).
glm::vec3 ParkFileReader::InPark(const PointDesign& owner, glm::vec3 local) {
    return owner.position + owner.rotation * local;
}

bool ParkFileReader::Inside(const AttractionDesign& a, glm::vec3 world) {
    // Undoes InPark: shift first, then the inverse turn. The footprint's center is subtracted last
    // because it is given in the attraction's own space.
    glm::vec3 local = glm::inverse(a.place.rotation) * (world - a.place.position) - a.footprint.center;
    if (a.footprint.shape == platform::NavObstacleShape::Cylinder)
        return local.x * local.x + local.z * local.z < a.footprint.radius * a.footprint.radius;
    // Height is ignored, and a point exactly on the edge counts as outside. For a box with size.x
    // of 4, local x of 1.9 can be inside but 2 cannot.
    return std::abs(local.x) < a.footprint.size.x * 0.5f && std::abs(local.z) < a.footprint.size.z * 0.5f;
}

/// Every point a guest walks to or starts from must lie on the ground and outside every attraction,
/// or the guest stands still forever.
void ParkFileReader::CheckReachable(const TableReader& r, const ParkDesign& park) {
    // groundSize.y runs along world z. A 40 by 20 ground centred on the origin accepts x from -20
    // to 20 and z from -10 to 10, edges included.
    const glm::vec2 half = park.groundSize * 0.5f;
    auto check = [&](const std::string& where, glm::vec3 world) {
        if (std::abs(world.x - park.groundCenter.x) > half.x ||
            std::abs(world.z - park.groundCenter.z) > half.y) {
            r.Fail(where, "lies off the walkable ground");
            return;
        }
        // The list includes the attraction that owns the point, so an entrance within its own
        // footprint is reported as well. The first hit ends the search, giving at most one message
        // per point.
        for (const AttractionDesign& other : park.attractions) {
            if (Inside(other, world)) {
                r.Fail(where,
                       "lies inside the footprint of " + Quoted(other.name) + ", where no guest can walk");
                return;
            }
        }
    };
    check("bus.spawnPoint", InPark(park.bus.place, park.bus.spawnPoint));
    for (std::size_t i = 0; i < park.attractions.size(); ++i) {
        const AttractionDesign& a = park.attractions[i];
        const std::string at = "attractions[" + std::to_string(i) + "].";
        check(at + "entrance", InPark(a.place, a.entrance));
        check(at + "exitPoint", InPark(a.place, a.exitPoint.position));
        check(at + "exit", InPark(a.place, a.exit));
        const glm::vec3 toilet = InPark(a.place, a.toilet.position);
        // Two spaces are nested here: the spawn point belongs to the toilet model, which is placed
        // in the attraction, which is placed in the park. Hence the product of both rotations,
        // attraction first, applied to the model's spawn point.
        check(at + "toilet", toilet + (a.place.rotation * a.toilet.rotation) * _out.toilet.spawnPoint);
        // A merged guest is set down at its vehicle's spawn point and walks off from there.
        const glm::vec3 parachute = InPark(a.place, a.parachute.position);
        check(at + "parachute",
              parachute + (a.place.rotation * a.parachute.rotation) * _out.parachute.spawnPoint);
        const glm::vec3 balloon = InPark(a.place, a.balloon.position);
        check(at + "balloon", balloon + (a.place.rotation * a.balloon.rotation) * _out.balloon.spawnPoint);
    }
}

}  // namespace content::parkfile
