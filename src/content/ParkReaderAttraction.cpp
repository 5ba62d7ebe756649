// The park file: an attraction with its seat model and seats.
#include "content/ParkFileReader.h"

namespace content::parkfile {

// Reads the model once and, for each level, the materials that fill its "@" slots. Only "model"
// may use slots; "fixed" and each level's "extra" are read with them turned off. The slots are
// collected before the levels, because each level is checked against them both ways: no unknown
// slot and none left out.
SeatModel ParkFileReader::ReadSeatModel(const TableReader& r, const std::string& kind) {
    SeatModel s;
    s.fixed = ReadParts(r, "fixed", false);
    s.model = ReadParts(r, "model", true);
    std::set<std::string> used;
    CollectSlots(s.model, used);
    for (const TableReader& l : r.List("levels")) {
        SeatLevelDesign level;
        // Needed when the model has slots to fill.
        Reader materials = l.At().Member("materials", !used.empty());
        if (materials.IsObject()) {
            for (auto it = materials.Value().begin(); it != materials.Value().end(); ++it) {
                if (!used.count(it.key())) {
                    materials.Fail(it.key(), "the seat model has no slot @" + Excerpt(it.key()));
                    continue;
                }
                platform::Material m;
                // The null slot pointer stops a level from filling a slot with another "@" name.
                // After a failed reference the default material is still stored.
                ReadMaterialRef(materials, it.key(), m, nullptr);
                level.slots.emplace_back(it.key(), m);
            }
            // Runs only when "materials" is an object, so a missing one does not also produce a
            // message for each slot.
            for (const std::string& slot : used) {
                if (!materials.Has(slot))
                    l.Fail("materials", "the seat model uses @" + slot + ", which is not set here");
            }
        }
        level.extra = ReadParts(l, "extra", false);
        // Kept despite mistakes in its materials, so those do not also lower the number of levels
        // that ReadAttraction compares with the seats.
        s.levels.push_back(std::move(level));
    }
    s.rider = ReadPoint(r, "rider");
    s.riderScale = r.Number("riderScale");
    // The kind only supplies the default; a value in the file can differ from it.
    s.isTrain = r.Bool("isTrain", kind == "coaster");
    s.isShip = r.Bool("isShip", kind == "swingShip");
    if (r.Has("trail"))
        s.trail = ReadTrail(r.Record("trail"));
    return s;
}

AttractionDesign ParkFileReader::ReadAttraction(const TableReader& r) {
    AttractionDesign a;
    a.name = r.Text("name");
    a.kind = r.Text("kind");  // one of AttractionKinds()
    a.index = r.Int("_index");
    a.waitTime = r.Number("_waitTime");
    a.maxCellLevel = r.Int("maxCellLevel");
    a.place = ReadPlace(r);
    a.footprint = ReadObstacle(r.Record("footprint"));
    a.parts = ReadParts(r, "parts", false);
    a.seatParent = r.Text("seatParent");
    // The search includes nested parts, so "parts" must be read before this. An empty name is
    // accepted and skips the check.
    if (!a.seatParent.empty() && !FindPart(a.parts, a.seatParent))
        r.Fail("seatParent", "names no part called " + Quoted(a.seatParent) + " of this attraction");
    a.seat = ReadSeatModel(r.Record("seat"), a.kind);

    for (const Reader& s : r.Elements("seats")) {
        if (s.Value().is_array()) {
            const json& v = s.Value();
            if (v.size() != 3 ||
                !std::all_of(v.begin(), v.end(), [](const json& n) { return n.is_number(); })) {
                s.Fail("must be a point [x, y, z] or an object with position and rotation");
                continue;
            }
            // A bare point has no turn: glm takes w first, so this is the identity rotation.
            a.seats.push_back({glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>()),
                               glm::quat(1.0f, 0.0f, 0.0f, 0.0f)});
            continue;
        }
        if (!s.IsObject()) {
            s.Fail("must be a point [x, y, z] or an object with position and rotation");
            continue;
        }
        const TableReader seat(s, SeatPlaceTable());
        const PointDesign place = ReadPlace(seat);
        // One entry may add several seats, so the number of seats is known only after the loop.
        // Malformed entries were skipped and do not count.
        if (auto repeat = ReadRepeat(seat)) {
            for (const PointDesign& p : Expand(place, *repeat)) a.seats.push_back(p);
        } else {
            a.seats.push_back(place);
        }
    }
    const int seats = static_cast<int>(a.seats.size());
    r.CheckCount("seats", a.seats.size());
    // A seat loaded at a level past its views would have nothing to show.
    const int views = static_cast<int>(a.seat.levels.size());
    // Levels start at 0, hence the extra one: 7 seats reach level 3 and need 4 views. Without
    // seats this would still ask for one view, so the check below requires at least one seat.
    const int needed = HighestMergeLevel(seats) + 1;
    if (seats > 0 && views < needed)
        r.Fail("seat.levels", std::to_string(seats) + " seats can merge up to level " +
                                  std::to_string(needed - 1) + ", so " + std::to_string(needed) +
                                  " levels are needed, not " + std::to_string(views));

    std::set<std::string> names;
    CollectNames(a.parts, names);
    // Seats are not in the parts list, yet animator tracks may move them. They are named from 1,
    // so three seats add "Seat 1" to "Seat 3".
    for (int i = 0; i < seats; ++i) names.insert("Seat " + std::to_string(i + 1));
    a.animator = ReadAnimator(r, "animator", names);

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
