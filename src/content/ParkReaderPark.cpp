// The park file: a park with its ground, decor, camera and bus, and the points guests must reach.
#include "content/ParkFileReader.h"

namespace content::parkfile {

ParkDesign ParkFileReader::ReadPark(const Reader& r) {
    r.AllowOnly(
        {"name", "ground", "decor", "camera", "bus", "MaxAttractionCount", "MaxGuests", "attractions"});
    ParkDesign park;
    park.name = r.String("name");

    Reader ground = r.Member("ground");
    ground.AllowOnly({"size", "center", "material"});
    park.groundSize = ground.Vec2("size");
    if (park.groundSize.x < 1.0f || park.groundSize.y < 1.0f)
        ground.Fail("size", "must be at least 1 m each way");
    park.groundCenter = ground.Vec3("center", glm::vec3(0.0f));
    ReadMaterialRef(ground, "material", park.groundMaterial, nullptr);

    park.decor = ReadParts(r, "decor", false);
    park.camera = ReadCamera(r.Member("camera"));
    park.bus = ReadBus(r.Member("bus"));

    std::set<int> indices;
    for (const Reader& a : r.Array("attractions")) {
        AttractionDesign attraction = ReadAttraction(a);
        // Two attractions with one _index would read and write each other's seats.
        if (!indices.insert(attraction.index).second)
            a.Fail("_index", std::to_string(attraction.index) + " is used by two attractions of this park");
        park.attractions.push_back(std::move(attraction));
    }
    const int count = static_cast<int>(park.attractions.size());
    if (count == 0 && r.Has("attractions"))
        r.Fail("attractions", "at least 1 attraction is needed");
    park.MaxAttractionCount = r.Int("MaxAttractionCount", std::max(count - 1, 0), 0, std::max(count - 1, 0));

    park.MaxGuests = r.Int("MaxGuests", 5000, 1, 100'000);

    CheckReachable(r, park);
    return park;
}

CameraDesign ParkFileReader::ReadCamera(const Reader& r) {
    r.AllowOnly({"fieldOfView", "near", "far", "forMergePoint", "startMergePoint", "merge"});
    CameraDesign c;
    c.fieldOfView = r.Float("fieldOfView", 50.0f, 1.0f, 179.0f);
    c.nearClip = r.Float("near", 0.3f, 0.001f, 1000.0f);
    c.farClip = r.Float("far", 300.0f, 0.01f, 100000.0f);
    if (c.farClip <= c.nearClip)
        r.Fail("far", "must be beyond near");
    c.forMergePoint = ReadPoint(r, "forMergePoint");
    c.startMergePoint = ReadPoint(r, "startMergePoint");
    const Reader merge = r.Member("merge");
    if (merge.IsObject()) {
        merge.AllowOnly({"points", "burst"});
        const std::vector<Reader> points = merge.Array("points");
        for (const Reader& p : points) {
            const json& v = p.Value();
            if (!v.is_array() || v.size() != 3 ||
                !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
                p.Fail("must be a point [x, y, z]");
                continue;
            }
            c.mergePoints.emplace_back(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
        }
        // Participant i stands on point i.
        if (points.size() < 3 && merge.Has("points"))
            merge.Fail("points", "at least 3 merge points are needed, one for each participant");
        if (merge.Has("burst"))
            c.mergeBurst = ReadParticle(merge.Member("burst"));
    }
    return c;
}

BusDesign ParkFileReader::ReadBus(const Reader& r) {
    r.AllowOnly(
        {"position", "rotation", "lookAt", "spawnPoint", "delayBetweenShowNewGuest", "parts", "animator"});
    BusDesign b;
    b.place = ReadPlace(r);
    b.spawnPoint = r.Vec3("spawnPoint");
    b.delayBetweenShowNewGuest = r.Float("delayBetweenShowNewGuest", std::nullopt, 0.0f, 60.0f);
    b.parts = ReadParts(r, "parts", false, true);
    std::set<std::string> names;
    CollectNames(b.parts, names);
    b.animator = ReadAnimator(r, "animator", true, names);
    RequireEvent(r, "animator", b.animator.get(), "Start", "EndStart");
    RequireEvent(r, "animator", b.animator.get(), "Finish", "EndFinish");
    return b;
}

glm::vec3 ParkFileReader::InPark(const PointDesign& owner, glm::vec3 local) {
    return owner.position + owner.rotation * local;
}

bool ParkFileReader::Inside(const AttractionDesign& a, glm::vec3 world) {
    glm::vec3 local = glm::inverse(a.place.rotation) * (world - a.place.position) - a.footprint.center;
    if (a.footprint.shape == platform::NavObstacleShape::Cylinder)
        return local.x * local.x + local.z * local.z < a.footprint.radius * a.footprint.radius;
    return std::abs(local.x) < a.footprint.size.x * 0.5f && std::abs(local.z) < a.footprint.size.z * 0.5f;
}

/// Every point a guest walks to or starts from must lie on the ground and outside every attraction,
/// or the guest stands still forever.
void ParkFileReader::CheckReachable(const Reader& r, const ParkDesign& park) {
    const glm::vec2 half = park.groundSize * 0.5f;
    auto check = [&](const std::string& where, glm::vec3 world) {
        if (std::abs(world.x - park.groundCenter.x) > half.x ||
            std::abs(world.z - park.groundCenter.z) > half.y) {
            r.Fail(where, "lies off the walkable ground");
            return;
        }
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
