// The designer's park file: a small park written here, next to the game's own tables and HUD, and one
// mistake at a time, each of which must come back as exactly the one line that names file, place and rule.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "content/ContentLoader.h"
#include "content/ParkReader.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Two small attractions on a 60 x 30 m ground, a bus with half-second clips, a one-part guest.
const char* const kSmallPark = R"({
  "layers": {"Guest": 8, "Ride": 9},
  "guestLayer": "Guest",
  "rideLayer": "Ride",
  "materials": {"Paint": {"color": "#ff0000"}},
  "guest": {
    "speed": 3, "stoppingDistance": 0.3, "rayDistance": 0.6, "rayPoint": [0, 0.9, 0.3], "rayLayers": ["Guest"],
    "collider": {"radius": 0.25, "height": 1.8}, "moneyPoint": [0, 2.2, 0],
    "figure": {"parts": [{"name": "Body", "mesh": "capsule", "size": [0.4, 1.8, 0.4], "position": [0, 0.9, 0]},
                         {"name": "Head", "position": [0, 1.8, 0]}], "skin": "Body", "hatMount": "Head"},
    "hats": [{"name": "Cone Hat", "mesh": "cone", "size": [0.3, 0.3, 0.3]},
             {"name": "Box Hat", "mesh": "box", "size": [0.3, 0.2, 0.3]}],
    "happyEmoji": [{"name": "Happy", "sprite": "emoji_happy", "burst": 1}],
    "sadEmoji": [{"name": "Sad", "sprite": "emoji_sad", "burst": 1}],
    "delayBetweenPlaySadEmoji": 1,
    "trail": {},
    "animator": {"triggers": ["Walk", "Idle"], "states": [{"name": "Idle"}, {"name": "Walk"}]},
    "rider": {"parts": [{"name": "Body", "mesh": "capsule"}, {"name": "Head"}], "skin": "Body", "hatMount": "Head"}
  },
  "toilet": {"parts": [{"name": "Door", "mesh": "box"}], "spawnPoint": [0, 0, -1],
             "animator": {"clips": [{"name": "Swing", "length": 1, "events": [{"time": 1, "function": "Closed"}]}],
                          "states": [{"name": "Shut"}, {"name": "Open", "clip": "Swing"}]}},
  "parachute": {"parts": [{"name": "Canopy", "mesh": "sphere"}], "spawnPoint": [0, 0, 0], "guestParent": [0, 0, 0],
                "carrier": "Canopy",
                "animator": {"clips": [{"name": "Down", "length": 1, "events": [{"time": 1, "function": "ShowGuest"}]}],
                             "states": [{"name": "Packed"}, {"name": "Fly", "clip": "Down"}]}},
  "balloon": {"parts": [{"name": "Envelope", "mesh": "sphere"}], "spawnPoint": [0, 0, 0], "guestParent": [0, 0, 0],
              "animator": {"clips": [{"name": "Down", "length": 2,
                                      "events": [{"time": 0, "function": "Show"}, {"time": 1, "function": "ShowGuest"},
                                                 {"time": 2, "function": "Hide"}]}],
                           "states": [{"name": "Away"}, {"name": "Fly", "clip": "Down"}]}},
  "parks": [{
    "name": "Test Park",
    "ground": {"size": [60, 30], "material": "Paint"},
    "decor": [{"name": "Tree", "mesh": "sphere", "position": [0, 1, 12], "material": "Paint"}],
    "camera": {"forMergePoint": [0, 0, 6], "startMergePoint": [0, -2, 5],
               "merge": {"points": [[-1, 0, 0], [1, 0, 0], [0, 0, 1]], "burst": {"name": "Burst", "burst": 8}}},
    "bus": {
      "position": [-20, 0, -10], "spawnPoint": [2, 0, 0], "delayBetweenShowNewGuest": 0.2,
      "parts": [{"name": "Body", "mesh": "box"}],
      "animator": {
        "defaultState": "Parked",
        "clips": [{"name": "In", "length": 0.5, "events": [{"time": 0.5, "function": "EndStart"}],
                   "tracks": [{"path": "Body", "property": "localPosition",
                               "keys": [{"time": 0, "value": [0, 0, -5]}, {"time": 0.5, "value": [0, 0, 0]}]}]},
                  {"name": "Out", "length": 0.5, "events": [{"time": 0.5, "function": "EndFinish"}]}],
        "states": [{"name": "Parked"}, {"name": "Start", "clip": "In"}, {"name": "Finish", "clip": "Out"}]}
    },
    "attractions": [
      {"name": "Box Ride", "kind": "carousel", "_index": 0, "_waitTime": 1, "position": [-10, 0, 5],
       "footprint": {"shape": "box", "size": [4, 3, 4]},
       "parts": [{"name": "Rotor", "mesh": "cylinder", "size": [4, 0.5, 4]}],
       "animator": {"clips": [{"name": "Spin", "length": 2, "loop": true,
                               "tracks": [{"path": "Rotor", "property": "localEulerAngles",
                                           "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 360, 0]}]}]}],
                    "states": [{"name": "Spin", "clip": "Spin"}]},
       "seatParent": "Rotor",
       "seat": {"model": [{"name": "Chair", "mesh": "box", "material": "@body"}],
                "levels": [{"materials": {"body": "Paint"}}, {"materials": {"body": {"color": "#00ff00"}}}],
                "rider": [0, 0.5, 0]},
       "seats": [[1, 0.5, 0], [-1, 0.5, 0], [0, 0.5, 1]],
       "entrance": [0, 0, -4], "exitPoint": [2, 0, -4], "cameraPoint": {"position": [0, 10, -14], "lookAt": [0, 0, 0]},
       "exit": [6, 0, -8], "toilet": [-4, 0, -3], "parachute": [-3, 0, -5], "balloon": [3, 0, -5]},
      {"name": "Round Ride", "kind": "ferrisWheel", "_index": 1, "_waitTime": 1, "position": [10, 0, 5],
       "footprint": {"shape": "cylinder", "radius": 2, "height": 5},
       "parts": [{"name": "Wheel", "mesh": "cylinder", "size": [4, 4, 0.5], "rotation": [90, 0, 0]}],
       "seat": {"model": [{"name": "Tub", "mesh": "box", "material": "Paint"}], "levels": [{}], "rider": [0, 0.5, 0]},
       "seats": [{"position": [0, 2, 0], "repeat": {"count": 2, "radius": 1.5, "axis": "z", "turn": false}}],
       "entrance": [0, 0, -4], "exitPoint": [2, 0, -4], "cameraPoint": {"position": [0, 10, -14], "lookAt": [0, 0, 0]},
       "exit": [6, 0, -8], "toilet": [-4, 0, -3], "parachute": [-3, 0, -5], "balloon": [3, 0, -5]}
    ]
  }]
})";

// Parses one of the game's own content files from the source tree. A file that cannot be opened
// makes json::parse throw, so the calling test fails at once instead of going on with empty
// tables. The result is a fresh copy, which LoadWith can edit freely.
json DefaultFile(const char* name) {
    std::ifstream in(fs::path(PARKLOOP_SOURCE_DIR) / "content" / name);
    return json::parse(in);
}

// Gives each test its own scratch directory, which LoadWith fills with a complete content set for
// the real loader to read from disk. Nothing is mocked, so the tests cover parsing, the checks
// inside one file and the checks between files.
class ParkContent : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        // The process id and the test name together keep tests apart when several run at the same
        // time in separate processes, since each one deletes and rewrites its directory.
        dir = fs::temp_directory_path() / ("parkloop-park-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an aborted run may have left under the same name. A directory that does not
        // exist is no error for remove_all.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // GoogleTest calls this after a failed ASSERT as well, so the directory goes away whichever
    // way the test body ends.
    void TearDown() override { fs::remove_all(dir); }

    /// Writes the game's own tables, levels and HUD and the small park, each after `change`, and loads
    /// them; returns every line reported.
    std::vector<std::string> LoadWith(const std::function<void(json& park, json& game, json& levels)>& change,
                                      std::optional<content::GameContent>* loaded = nullptr) {
        // All three documents are read anew on each call, so an edit made for one case cannot leak
        // into the next.
        json park = json::parse(kSmallPark);
        json game = DefaultFile("game.json");
        json levels = DefaultFile("levels.json");
        // The game's own level templates, each on the small park.
        for (const char* list : {"tutorials", "levels"}) {
            // The shipped levels name the shipped park, which the small park file does not hold.
            // Without this every level would point at a missing park and the loader would have
            // something to report before any mistake was made.
            for (json& level : levels[list]) level["park"] = "Test Park";
        }
        // Runs after the levels have been moved to the small park, so a case can still overwrite a
        // level's park name, and before anything is written, so the loader sees the edit.
        change(park, game, levels);
        // The stream is a temporary that is flushed and closed at the end of the statement. That
        // matters here, because the loader opens the same files a few lines below. Opening also
        // truncates what the previous case wrote.
        std::ofstream(dir / "park.json") << park.dump(2);
        std::ofstream(dir / "game.json") << game.dump(2);
        std::ofstream(dir / "levels.json") << levels.dump(2);
        // The HUD is not handed to the change, so it is the same in every case. It is written
        // because the loader is given this directory alone.
        std::ofstream(dir / "hud.json") << DefaultFile("hud.json").dump(2);
        content::Diagnostics d;
        auto c = content::LoadGameContent(dir, d);
        // Only a caller that wants to look inside the content passes a target. The cases with
        // mistakes need just the lines, and the content is dropped. The target is overwritten even
        // when loading failed, so it must be checked before use.
        if (loaded)
            *loaded = std::move(c);
        return d.Lines();
    }
    // Builds a path the way messages show it. It serves as the prefix of an expected line and also
    // inside lines that mention a second file, such as a level whose park is not found in
    // park.json.
    std::string In(const char* file) const { return (dir / file).string(); }
};

// Puts each reported line on a row of its own for a failure message. With no lines it gives a
// visible placeholder, so a case whose mistake went unnoticed does not end in a blank message.
std::string Lines(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& l : lines) all += "\n  " + l;
    return lines.empty() ? "(nothing)" : all;
}

}  // namespace

// The baseline for the mistakes below: they expect exactly one line each, which only means
// something if the unchanged park gives none. It also checks values the loader works out rather
// than copies, such as repeated seats, layer masks and defaults.
TEST_F(ParkContent, TheSmallParkLoadsAsWritten) {
    std::optional<content::GameContent> c;
    auto lines = LoadWith([](json&, json&, json&) {}, &c);
    // Stops here with the loader's own lines, which say more about a broken park than the checks
    // that follow. The next assertion then guards every use of c.
    ASSERT_TRUE(lines.empty()) << Lines(lines);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->park.parks.size(), 1u);
    const content::ParkDesign& park = c->park.parks[0];
    ASSERT_EQ(park.attractions.size(), 2u);
    // The ring of two gondolas stands upright at the top and the bottom of the wheel.
    const auto& seats = park.attractions[1].seats;
    // The file has a single seat entry for this ride. Its repeat with count 2 is unrolled on
    // loading, so the rest of the game deals with plain seats.
    ASSERT_EQ(seats.size(), 2u);
    // The ring's centre is at y 2 and its radius is 1.5. The first seat starts at the top, 2 + 1.5
    // = 3.5, and the second is half a turn on, 2 - 1.5 = 0.5. The tolerance absorbs rounding in
    // the sine and cosine.
    EXPECT_NEAR(seats[0].position.y, 3.5f, 1e-4f);
    EXPECT_NEAR(seats[1].position.y, 0.5f, 1e-4f);
    EXPECT_NEAR(seats[1].position.x, 0.0f, 1e-4f);
    // With "turn" false the seat keeps its own orientation, so the rotation is the identity with w
    // = 1. Had the seat turned with the ring, half a turn about z would give w = 0 and the gondola
    // would hang upside down.
    EXPECT_NEAR(seats[1].rotation.w, 1.0f, 1e-4f);
    // A level's slot takes its material; the guest and its seated figure share the hats.
    EXPECT_EQ(park.attractions[0].seat.levels[1].slots.at(0).second.Color, glm::vec4(0, 1, 0, 1));
    EXPECT_EQ(c->park.guest.hats.size(), 2u);
    // The park names its layers. "Guest" is looked up in the layers table and stored as the number
    // 8.
    EXPECT_EQ(c->park.guest.layer, 8);
    // A list of layer names becomes one bit mask. Only "Guest" is listed, so the mask holds that
    // single bit.
    EXPECT_EQ(c->park.guest.rayLayers, platform::LayerBit(8));
    // The park does not set this, so it is derived: despite its name it is the index of the last
    // attraction, 2 - 1 = 1, not the number of attractions. A case below shows that 2 is rejected
    // for the same park.
    EXPECT_EQ(park.MaxAttractionCount, 1);
    EXPECT_EQ(park.MaxGuests, 5000) << "the capacity the benchmarks hold, unless the park says otherwise";
    // A coaster's seats keep the trail rule without being told; a carousel's do not.
    EXPECT_FALSE(park.attractions[0].seat.isTrain);
}

// Applies each edit to an otherwise correct park and compares the whole report. Asking for exactly
// one line also proves that a mistake causes no follow-up messages. A new case must therefore
// break one rule only, and its path must match the order of entries in the small park above.
TEST_F(ParkContent, EachMistakeIsOneLineNamingFilePlaceAndRule) {
    struct Case {
        const char* what;
        // A std::function, because some edits capture the helper below by reference. The helper
        // lives as long as the table, so the reference stays valid.
        std::function<void(json& park, json& game, json& levels)> change;
        // The file the message must name, which need not be the file that was edited: the case
        // with too few table entries edits game.json but is reported against park.json.
        const char* file;
        std::string line;  // after "<dir>/<file>: "
    };
    // The return type is written out because a plain lambda would return a copy, and the edits
    // made through it would be lost without any error.
    auto a0 = [](json& park) -> json& { return park["parks"][0]["attractions"][0]; };
    const Case cases[] = {
        {"no seats", [&](json& p, json&, json&) { a0(p)["seats"] = json::array(); }, "park.json",
         "parks[0].attractions[0].seats: at least 1 seat is needed"},
        {"too few seat views", [&](json& p, json&, json&) { a0(p)["seat"]["levels"].erase(1); }, "park.json",
         "parks[0].attractions[0].seat.levels: 3 seats can merge up to level 1, so 2 levels are needed, not "
         "1"},
        {"slot not set",
         [&](json& p, json&, json&) { a0(p)["seat"]["levels"][1]["materials"] = json::object(); },
         "park.json",
         "parks[0].attractions[0].seat.levels[1].materials: the seat model uses @body, which is not set "
         "here"},
        {"unknown slot",
         [&](json& p, json&, json&) { a0(p)["seat"]["levels"][0]["materials"]["trim"] = "Paint"; },
         "park.json",
         "parks[0].attractions[0].seat.levels[0].materials.trim: the seat model has no slot @trim"},
        {"slot outside a seat",
         [](json& p, json&, json&) { p["parks"][0]["decor"][0]["material"] = "@body"; }, "park.json",
         "parks[0].decor[0].material: a slot like \"@body\" is only known in a seat model"},
        {"unknown material", [](json& p, json&, json&) { p["parks"][0]["decor"][0]["material"] = "Chrome"; },
         "park.json", "parks[0].decor[0].material: names no material called \"Chrome\" in materials"},
        {"unknown mesh", [](json& p, json&, json&) { p["parks"][0]["decor"][0]["mesh"] = "pyramid"; },
         "park.json", "parks[0].decor[0].mesh: must be one of box, cylinder, sphere, capsule, cone, plane"},
        {"misspelt key", [](json& p, json&, json&) { p["parks"][0]["decor"][0]["colour"] = "red"; },
         "park.json", "parks[0].decor[0].colour: is not a known setting here"},
        {"obstacle without a mesh",
         [](json& p, json&, json&) {
             // Both edits are needed. A part without a mesh is allowed, as the guest's "Head"
             // shows, so removing the mesh alone would report nothing. It is the obstacle flag
             // that then has no shape to use.
             p["parks"][0]["decor"][0].erase("mesh");
             p["parks"][0]["decor"][0]["obstacle"] = true;
         },
         "park.json", "parks[0].decor[0].obstacle: needs a mesh to take its shape from"},
        {"row and ring mixed",
         [&](json& p, json&, json&) {
             // "step" makes a row and "radius" makes a ring, so one repeat cannot have both. The
             // count stays at 3, as in the original seats, so the two seat levels are still enough
             // and no second line appears.
             a0(p)["seats"] =
                 json::parse(R"([{"position": [0, 0.5, 0], "repeat": {"count": 3, "step": [1, 0, 0],
                                                                                    "radius": 2}}])");
         },
         "park.json",
         "parks[0].attractions[0].seats[0].repeat.radius: belongs to a ring; a row repeated by step has "
         "none"},
        {"shared _index", [](json& p, json&, json&) { p["parks"][0]["attractions"][1]["_index"] = 0; },
         "park.json", "parks[0].attractions[1]._index: 0 is used by two attractions of this park"},
        {"unknown kind", [&](json& p, json&, json&) { a0(p)["kind"] = "teacups"; }, "park.json",
         "parks[0].attractions[0].kind: must be one of carousel, ferrisWheel, coaster, swingShip, dropTower"},
        {"ride time zero", [&](json& p, json&, json&) { a0(p)["_waitTime"] = 0; }, "park.json",
         "parks[0].attractions[0]._waitTime: must be between 0.1 and 3600"},
        {"seat parent missing", [&](json& p, json&, json&) { a0(p)["seatParent"] = "Rotr"; }, "park.json",
         "parks[0].attractions[0].seatParent: names no part called \"Rotr\" of this attraction"},
        {"track on a missing part",
         [&](json& p, json&, json&) { a0(p)["animator"]["clips"][0]["tracks"][0]["path"] = "Spinner"; },
         "park.json",
         "parks[0].attractions[0].animator.clips[0].tracks[0].path: names no part called \"Spinner\" of this "
         "model"},
        {"entrance inside the ride",
         [&](json& p, json&, json&) {
             // Points of an attraction are relative to it. The ride stands at (-10, 0, 5), so this
             // is (-9, 0, 6) in the park, within the 4 x 4 m box around the ride.
             a0(p)["entrance"] = json::array({1, 0, 1});
         },
         "park.json",
         "parks[0].attractions[0].entrance: lies inside the footprint of \"Box Ride\", where no guest can "
         "walk"},
        {"balloon inside the ride",
         [&](json& p, json&, json&) {
             // The ride's own origin, in the middle of its footprint. The balloon sets a guest
             // down at its place, so that place has to be walkable just like an entrance.
             a0(p)["balloon"] = json::array({0, 0, 0});
         },
         "park.json",
         "parks[0].attractions[0].balloon: lies inside the footprint of \"Box Ride\", where no guest can "
         "walk"},
        {"exit off the ground",
         [&](json& p, json&, json&) {
             // Relative to the ride at z 5 this is z -35, while the ground is only 30 m deep and
             // ends at z -15.
             a0(p)["exit"] = json::array({0, 0, -40});
         },
         "park.json", "parks[0].attractions[0].exit: lies off the walkable ground"},
        {"bus spawn inside the other ride",
         [](json& p, json&, json&) {
             // Relative to the bus at (-20, 0, -10) this is (10, 0, 5), exactly where "Round Ride"
             // stands. The bus belongs to no ride, so its point has to be compared with the
             // footprints of the rides, and the message names the one it hits.
             p["parks"][0]["bus"]["spawnPoint"] = json::array({30, 0, 15});
         },
         "park.json",
         "parks[0].bus.spawnPoint: lies inside the footprint of \"Round Ride\", where no guest can walk"},
        {"bus without Finish",
         [](json& p, json&, json&) { p["parks"][0]["bus"]["animator"]["states"].erase(2); }, "park.json",
         "parks[0].bus.animator: a state named \"Finish\" is needed"},
        {"Start without EndStart",
         [](json& p, json&, json&) {
             // Clip 0 is "In", which the state "Start" plays. Renaming its only event leaves the
             // clip valid in itself, so the fault shows only when the bus looks for the event it
             // needs, and the message names the state rather than the clip.
             p["parks"][0]["bus"]["animator"]["clips"][0]["events"][0]["function"] = "Stop";
         },
         "park.json", "parks[0].bus.animator: the clip of state \"Start\" needs the event \"EndStart\""},
        {"event time not a number",
         [](json& p, json&, json&) {
             // This is the "EndFinish" event that the state "Finish" depends on. The single
             // expected line means that an event with an unreadable time is not reported a second
             // time as missing.
             p["parks"][0]["bus"]["animator"]["clips"][1]["events"][0]["time"] = "end";
         },
         "park.json", "parks[0].bus.animator.clips[1].events[0].time: must be a number"},
        {"door never closes",
         [](json& p, json&, json&) { p["toilet"]["animator"]["clips"][0]["events"] = json::array(); },
         "park.json", "toilet.animator: the clip of state \"Open\" needs the event \"Closed\""},
        {"parachute never sets its guest down",
         [](json& p, json&, json&) { p["parachute"]["animator"]["clips"][0]["events"] = json::array(); },
         "park.json", "parachute.animator: the clip of state \"Fly\" needs the event \"ShowGuest\""},
        {"balloon without Fly", [](json& p, json&, json&) { p["balloon"]["animator"]["states"].erase(1); },
         "park.json", "balloon.animator: a state named \"Fly\" is needed"},
        {"balloon never hides",
         [](json& p, json&, json&) { p["balloon"]["animator"]["clips"][0]["events"].erase(2); }, "park.json",
         "balloon.animator: the clip of state \"Fly\" needs the event \"Hide\""},
        {"carrier on a missing part", [](json& p, json&, json&) { p["parachute"]["carrier"] = "Rig"; },
         "park.json", "parachute.carrier: names no part called \"Rig\" of this model"},
        {"two merge points",
         [](json& p, json&, json&) { p["parks"][0]["camera"]["merge"]["points"].erase(2); }, "park.json",
         "parks[0].camera.merge.points: at least 3 merge points are needed, one for each participant"},
        {"merge point not a point",
         [](json& p, json&, json&) { p["parks"][0]["camera"]["merge"]["points"][1] = "left"; }, "park.json",
         "parks[0].camera.merge.points[1]: must be a point [x, y, z]"},
        {"no merge object", [](json& p, json&, json&) { p["parks"][0]["camera"].erase("merge"); },
         "park.json", "parks[0].camera.merge: is missing"},
        {"guest without Walk",
         [](json& p, json&, json&) { p["guest"]["animator"]["triggers"] = json::array({"Idle"}); },
         "park.json", "guest.animator: a trigger named \"Walk\" is needed"},
        {"no happy emoji", [](json& p, json&, json&) { p["guest"]["happyEmoji"] = json::array(); },
         "park.json", "guest.happyEmoji: at least 1 effect is needed"},
        {"emoji that emits nothing", [](json& p, json&, json&) { p["guest"]["sadEmoji"][0].erase("burst"); },
         "park.json", "guest.sadEmoji[0]: emits nothing: give burst or rate"},
        {"skin on a missing part", [](json& p, json&, json&) { p["guest"]["figure"]["skin"] = "Torso"; },
         "park.json", "guest.figure.skin: names no part called \"Torso\" of this figure"},
        {"skin without a mesh", [](json& p, json&, json&) { p["guest"]["rider"]["skin"] = "Head"; },
         "park.json", "guest.rider.skin: the part \"Head\" has no mesh to wear the level material"},
        {"rays blind to guests",
         [](json& p, json&, json&) { p["guest"]["rayLayers"] = json::array({"Ride"}); }, "park.json",
         "guest.rayLayers: must include the guest layer, or guests never queue behind each other"},
        {"unknown layer", [](json& p, json&, json&) { p["guestLayer"] = "Guests"; }, "park.json",
         "guestLayer: names no layer called \"Guests\" in layers"},
        {"layer out of range", [](json& p, json&, json&) { p["layers"]["Ride"] = 40; }, "park.json",
         "layers.Ride: must be between 0 and 31"},
        {"purchase limit past the list",
         [](json& p, json&, json&) { p["parks"][0]["MaxAttractionCount"] = 2; }, "park.json",
         "parks[0].MaxAttractionCount: must be between 0 and 1"},
        {"no room for a guest", [](json& p, json&, json&) { p["parks"][0]["MaxGuests"] = 0; }, "park.json",
         "parks[0].MaxGuests: must be between 1 and 100000"},
        {"no parks", [](json& p, json&, json&) { p["parks"] = json::array(); }, "park.json",
         "parks: at least 1 park is needed"},
        {"one park name twice", [](json& p, json&, json&) { p["parks"].push_back(p["parks"][0]); },
         "park.json", "parks[1].name: \"Test Park\" is used by two parks"},
        {"level on a missing park", [](json&, json&, json& l) { l["levels"][0]["park"] = "Moon Park"; },
         "levels.json", "levels[0].park: names no park called \"Moon Park\" in " + In("park.json")},
        {"tables short of an entry",
         [](json&, json& g, json&) {
             auto& info = g["gameData"]["AttractionsInfo"];
             // Keeps the first entry and drops the rest, so the count in the expected line is 1
             // however many rides the game's own table lists. The table must have at least one
             // entry for this range to be valid.
             info.erase(info.begin() + 1, info.end());
         },
         "park.json",
         "parks[0].attractions: 2 attractions, but gameData.AttractionsInfo in " + In("game.json") +
             " has 1: one entry per attraction is needed"},
    };
    for (const Case& c : cases) {
        // Adds the case's short name to any failure below, since all cases share the same
        // assertions.
        SCOPED_TRACE(c.what);
        auto lines = LoadWith(c.change);
        // The full form of a message is the file's path, the place inside it and the rule, joined
        // by colons. The wording is compared exactly, so a changed message in the loader has to be
        // changed here too.
        const std::string expected = In(c.file) + ": " + c.line;
        // Guards the access to the first line. A wrong number of lines ends the whole test,
        // leaving later cases unchecked, while a wrong wording below is recorded and the loop goes
        // on.
        ASSERT_EQ(lines.size(), 1u) << Lines(lines);
        EXPECT_EQ(lines[0], expected);
    }
}

TEST_F(ParkContent, AMissingParkFileIsNamed) {
    // Called only to write a complete and correct set of files. With park.json removed afterwards,
    // that file is the one thing wrong. The returned lines are of no interest here.
    LoadWith([](json&, json&, json&) {});
    fs::remove(dir / "park.json");
    content::Diagnostics d;
    // Without a park file there is no content at all, rather than content with an empty park. The
    // levels, which name a park that can no longer be looked up, must add no lines of their own.
    EXPECT_FALSE(content::LoadGameContent(dir, d));
    ASSERT_EQ(d.Lines().size(), 1u) << Lines(d.Lines());
    // The line has no place inside the file, only its path, because there is nothing to point
    // into.
    EXPECT_EQ(d.Lines()[0], In("park.json") + ": cannot be read (missing or not readable)");
}

// Checks the rule that decides how many looks a ride's seat needs: the highest level plus one.
// Three seats reach level 1, which is why the case with a single seat level above asks for two.
TEST(HighestMergeLevel, TwoFinishedSeatsWaitWhileTheThirdIsMade) {
    // Level 1 takes three level-0 seats; level 2 holds two level-1 seats while three more make the third.
    const std::pair<int, int> table[] = {{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {8, 3}, {9, 4}, {12, 5}};
    // Each further level needs two more seats, because two finished ones wait beside the third.
    // The least seats for levels 0 to 5 are 1, 3, 5, 7, 9 and 11. So 4 seats stay at level 1, 8 at
    // level 3 and 12 at level 5.
    for (auto [seats, level] : table)
        EXPECT_EQ(content::HighestMergeLevel(seats), level) << seats << " seats";
}
