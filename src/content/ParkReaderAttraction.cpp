// The park file: an attraction with its seat model and seats.
#include "content/ParkFileReader.h"

namespace content::parkfile {

namespace {
const char* const kKinds[] = {"carousel", "ferrisWheel", "coaster", "swingShip", "dropTower"};
}  // namespace

SeatModel ParkFileReader::ReadSeatModel(const Reader& r, const std::string& kind) {
    r.AllowOnly({"fixed", "model", "levels", "rider", "riderScale", "isTrain", "isShip", "trail"});
    SeatModel s;
    s.fixed = ReadParts(r, "fixed", false);
    s.model = ReadParts(r, "model", true, true);
    std::set<std::string> used;
    CollectSlots(s.model, used);
    for (const Reader& l : r.Array("levels")) {
        l.AllowOnly({"materials", "extra"});
        SeatLevelDesign level;
        Reader materials = l.Member("materials", !used.empty());
        if (materials.IsObject()) {
            for (auto it = materials.Value().begin(); it != materials.Value().end(); ++it) {
                if (!used.count(it.key())) {
                    materials.Fail(it.key(), "the seat model has no slot @" + Excerpt(it.key()));
                    continue;
                }
                platform::Material m;
                ReadMaterialRef(materials, it.key(), m, nullptr);
                level.slots.emplace_back(it.key(), m);
            }
            for (const std::string& slot : used) {
                if (!materials.Has(slot))
                    l.Fail("materials", "the seat model uses @" + slot + ", which is not set here");
            }
        }
        level.extra = ReadParts(l, "extra", false);
        s.levels.push_back(std::move(level));
    }
    s.rider = ReadPoint(r, "rider");
    s.riderScale = r.Float("riderScale", 1.0f, 0.01f, 100.0f);
    s.isTrain = r.Bool("isTrain", kind == "coaster");
    s.isShip = r.Bool("isShip", kind == "swingShip");
    if (r.Has("trail"))
        s.trail = ReadTrail(r.Member("trail"));
    return s;
}

AttractionDesign ParkFileReader::ReadAttraction(const Reader& r) {
    r.AllowOnly({"name",     "kind",      "_index",    "_waitTime", "maxCellLevel", "position",
                 "rotation", "lookAt",    "footprint", "parts",     "animator",     "seatParent",
                 "seat",     "seats",     "entrance",  "exitPoint", "cameraPoint",  "exit",
                 "toilet",   "parachute", "balloon"});
    AttractionDesign a;
    a.name = r.String("name");
    a.kind = r.String("kind");
    if (!a.kind.empty() &&
        std::none_of(std::begin(kKinds), std::end(kKinds), [&](const char* k) { return a.kind == k; }))
        r.Fail("kind", "must be one of carousel, ferrisWheel, coaster, swingShip, dropTower");
    a.index = r.Int("_index", std::nullopt, 0, 1'000'000);
    a.waitTime = r.Float("_waitTime", std::nullopt, 0.1f, 3600.0f);
    a.maxCellLevel = r.Int("maxCellLevel", 0, 0, 100);
    a.place = ReadPlace(r);
    a.footprint = ReadObstacle(r.Member("footprint"));
    a.parts = ReadParts(r, "parts", false, true);
    a.seatParent = r.String("seatParent", std::string(), true);
    if (!a.seatParent.empty() && !FindPart(a.parts, a.seatParent))
        r.Fail("seatParent", "names no part called " + Quoted(a.seatParent) + " of this attraction");
    a.seat = ReadSeatModel(r.Member("seat"), a.kind);

    for (const Reader& s : r.Array("seats")) {
        if (s.Value().is_array()) {
            const json& v = s.Value();
            if (v.size() != 3 ||
                !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
                s.Fail("must be a point [x, y, z] or an object with position and rotation");
                continue;
            }
            a.seats.push_back({glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()),
                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f)});
            continue;
        }
        if (!s.IsObject()) {
            s.Fail("must be a point [x, y, z] or an object with position and rotation");
            continue;
        }
        s.AllowOnly({"position", "rotation", "lookAt", "repeat"});
        const PointDesign place = ReadPlace(s);
        if (auto repeat = ReadRepeat(s)) {
            for (const PointDesign& p : Expand(place, *repeat)) a.seats.push_back(p);
        } else {
            a.seats.push_back(place);
        }
    }
    const int seats = static_cast<int>(a.seats.size());
    if (seats == 0)
        r.Fail("seats", "at least 1 seat is needed");
    // A seat loaded at a level past its views would have nothing to show.
    const int views = static_cast<int>(a.seat.levels.size());
    const int needed = HighestMergeLevel(seats) + 1;
    if (seats > 0 && views < needed)
        r.Fail("seat.levels", std::to_string(seats) + " seats can merge up to level " +
                                  std::to_string(needed - 1) + ", so " + std::to_string(needed) +
                                  " levels are needed, not " + std::to_string(views));

    std::set<std::string> names;
    CollectNames(a.parts, names);
    for (int i = 0; i < seats; ++i) names.insert("Seat " + std::to_string(i + 1));
    a.animator = ReadAnimator(r, "animator", false, names);

    a.entrance = r.Vec3("entrance");
    a.exitPoint = ReadPoint(r, "exitPoint");
    a.cameraPoint = ReadPoint(r, "cameraPoint");
    a.exit = r.Vec3("exit");
    a.toilet = ReadPoint(r, "toilet");
    a.parachute = ReadPoint(r, "parachute");
    a.balloon = ReadPoint(r, "balloon");
    return a;
}

}  // namespace content::parkfile
