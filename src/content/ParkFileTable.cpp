// The fields of content/park.json, one table per record, in the order of the file. The reader's files
// (ParkReader*.cpp) read every record through its table.
#include "content/ParkFileReader.h"
#include "platform/physics/LayerMask.h"

namespace content {

namespace parkfile {

namespace {
/// The way a record gives its place: position and rotation or a point to face.
std::vector<Field> WithPlace(std::vector<Field> fields, std::size_t at) {
    // position and rotation default to zero, so a record with none of these keys sits unturned at
    // its parent's origin; lookAt has no default because its presence is what replaces the
    // rotation.
    std::vector<Field> place = {
        Vec3("position").Default({0, 0, 0}).Means("Where it stands [m, in its parent's space]."),
        Vec3("rotation")
            .Default({0, 0, 0})
            .Means("Euler angles [degrees]; give rotation or lookAt, not both."),
        Vec3("lookAt").Optional().Means("A point to face, instead of a rotation [m, in its parent's space]."),
    };
    // `at` may equal the number of fields but not exceed it, or the iterator would be invalid.
    // PartTable's 6 puts the place between shadow (index 5) and scale; a field added ahead of that
    // spot without raising the number would leave the place in front of shadow.
    fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(at), place.begin(), place.end());
    return fields;
}

// `required` with two names holds only when both are present, so `not` turns away a record with
// rotation and lookAt together and accepts either one or neither.
const nlohmann::json& RotationOrLookAt() {
    static const nlohmann::json rules = {{{"not", {{"required", {"rotation", "lookAt"}}}}}};
    return rules;
}

Table Placed(std::string name, std::string meaning, std::vector<Field> fields, std::size_t at) {
    Table t(std::move(name), std::move(meaning), WithPlace(std::move(fields), at));
    // Sets the whole rule list. A placed table that needs a rule of its own has to append it after
    // this; assigning schemaRules again would drop this one.
    t.schemaRules = RotationOrLookAt();
    return t;
}

// Accepts the short form, such as [1, 0, 2], or an object with the keys of PlaceTable. The short
// form holds no rotation, so a point whose facing matters needs the object.
Field Point(std::string name) {
    return Record(std::move(name), PlaceTable()).OrVec3();
}

Field Parts(std::string name) {
    return List(std::move(name), PartTable());
}

// No table is given, so nothing here describes the inside of the object: ReadAnimator compiles it
// and checks its tracks against part names, and RequireEvent looks for the events the game waits
// for.
Field Animator(std::string name) {
    return Object(std::move(name));
}
}  // namespace

// Has no keys beyond the shared three. Like the other tables it is a local static built at the
// first call, so a table that names another by calling its function gets that one built first,
// whatever the order of initialization across files.
const Table& PlaceTable() {
    static const Table t =
        Placed("place", "A place: a point [x, y, z], or position with rotation or lookAt.", {}, 0);
    return t;
}

// In a row, a count of 3 with step [2, 0, 0] and an original at [1, 0, 0] gives places at x = 1, 3
// and 5.
const Table& RepeatTable() {
    static const Table t = [] {
        Table r(
            "repeat",
            "Copies in a row, each `step` further on, or on a ring: `count` places on a circle of `radius` "
            "around `axis`, over `arc` degrees from `startAngle`.",
            {
                Int("count", 1, 256).Means("How many copies, the first in the original's place."),
                Vec3("step").Optional().Means("Offset from one copy to the next, for a row [m]."),
                Number("radius", 0, 1000).Default(0.0).Means("Radius of the ring [m]."),
                Text("axis").Default("y").OneOf({"x", "y", "z"}).Means("Axis of the ring."),
                Number("arc", 0, 360).Default(360.0).Means("Span of the ring [degrees]."),
                Number("startAngle", -3600, 3600).Default(0.0).Means("Angle of the first copy [degrees]."),
                Bool("turn").Default(true).Means("Copies turn with the ring (a carousel's horses) or stay "
                                                 "upright (a wheel's gondolas)."),
            });
        // `required` looks at presence alone, so beside step a ring key is an error even with its
        // default value: {"count": 4, "step": [2, 0, 0]} passes, and the same with "turn": true
        // fails. Without step the `if` does not hold and the ring keys are free. A new ring key
        // needs its own entry here.
        r.schemaRules = {{{"if", {{"required", {"step"}}}},
                          {"then",
                           {{"not",
                             {{"anyOf",
                               {{{"required", {"radius"}}},
                                {{"required", {"axis"}}},
                                {{"required", {"arc"}}},
                                {{"required", {"startAngle"}}},
                                {{"required", {"turn"}}}}}}}}}}};
        return r;
    }();
    return t;
}

// Children are parts again, so this table has to refer to itself. A single initializer, as in the
// other tables, would have to call PartTable() while t is still being initialized, which is
// undefined. Here t exists first, empty, and the initializer of `filled` fills it once, at the
// first call.
const Table& PartTable() {
    static Table t;
    static const bool filled = [] {
        // t has no fields yet while this list is evaluated, so the children entry has to reach
        // them through t itself, not through a snapshot. Assigning to t keeps its address, so
        // references to it stay good.
        t = Placed(
            "part", "One primitive part of a model, with its children.",
            {
                Text("name").Means("Name of the part, for animators, skins, seat parents and messages."),
                Text("mesh")
                    .Optional()
                    .OneOf({"box", "cylinder", "sphere", "capsule", "cone", "plane"})
                    .Means("The primitive; none for an empty group."),
                Vec3("size").Default({1, 1, 1}).Means("Size of the primitive [m]; not negative."),
                Vec3("offset").Default({0, 0, 0}).Means("Offset of the primitive from the part's place [m]."),
                Record("material", MaterialTable())
                    .OrName()
                    .Optional()
                    .Means(
                        "A material, the name of one in materials, or in a seat model a slot \"@name\" each "
                        "seat level fills."),
                Bool("shadow").Default(true).Means("Whether it casts a shadow."),
                Number("scale", 0, 1000).Default(1.0).OrVec3().Means("Scale, one number or one per axis."),
                Bool("active").Default(true).Means("Whether it shows at start."),
                Bool("obstacle")
                    .Default(false)
                    .Means("Guests walk around it (takes its shape from the mesh)."),
                Record("repeat", RepeatTable())
                    .Optional()
                    .Means("Copies of the part, named \"<name> 1\", ..."),
                List("children", t).Optional().Means("Parts that move with this one."),
            },
            6);
        return true;
    }();
    (void)filled;
    return t;
}

const Table& ObstacleTable() {
    static const Table t = [] {
        Table o(
            "obstacle", "A shape guests walk around: a box of size, or a cylinder of radius and height.",
            {
                Text("shape").OneOf({"box", "cylinder"}).Means("The shape."),
                Vec3("center").Default({0, 0, 0}).Means("Its centre [m, local]."),
                Vec3("size").Optional().Means("Size of a box [m]; positive; needed for a box."),
                Number("radius", 0.05, 1000).Optional().Means("Radius of a cylinder [m]; needed for one."),
                Number("height", 0.05, 1000).Optional().Means("Height of a cylinder [m]; needed for one."),
            });
        // Which of size, radius and height is needed depends on shape, so the fields are Optional
        // and these rules make the demand. {"shape": "cylinder", "radius": 2} fails for want of
        // height, while a box that also has a radius breaks neither rule.
        o.schemaRules = {
            {{"if", {{"properties", {{"shape", {{"const", "box"}}}}}}}, {"then", {{"required", {"size"}}}}},
            {{"if", {{"properties", {{"shape", {{"const", "cylinder"}}}}}}},
             {"then", {{"required", {"radius", "height"}}}}}};
        return o;
    }();
    return t;
}

// The defaults given in words depend on another key of the same record, so they are no fixed
// values: a red effect of size 0.2 with neither endColor nor endSize keeps its size and fades to
// transparent red.
const Table& ParticleTable() {
    static const Table t = [] {
        Table p(
            "particle", "A particle effect: a burst, a stream or both.",
            {
                Text("name").Means("Name of the effect."),
                Vec3("position").Default({0, 0, 0}).Means("Where it plays [m, local]."),
                Text("kind").DefaultIs("the name").MayBeEmpty().Means("What it shows, for the renderer."),
                Text("sprite").Default("").MayBeEmpty().Means("Sprite of each particle."),
                Color("color").Default({1, 1, 1, 1}).Means("Colour at birth."),
                Color("endColor").DefaultIs("color, fully transparent").Means("Colour at death."),
                Number("size", 0, 100).Default(0.5).Means("Size at birth [m]."),
                Number("endSize", 0, 100).DefaultIs("size").Means("Size at death [m]."),
                Int("burst", 0, 10000).Default(0).Means("Particles at once when it plays."),
                Number("rate", 0, 10000).Default(0.0).Means("Particles a second while it plays."),
                Number("duration", 0, 3600).Default(1.0).Means("How long it emits [s]."),
                Bool("loop").Default(false).Means("Whether it emits again and again."),
                Number("lifetime", 0.01, 3600).Default(1.0).Means("Life of a particle [s]."),
                Number("speed", 0, 1000).Default(1.0).Means("Speed at birth [m/s]."),
                Number("speedVariation", 0, 1)
                    .Default(0.0)
                    .Means("Share of the speed that varies at random."),
                Vec3("direction").Default({0, 1, 0}).Means("Direction of emission; not zero."),
                Number("spread", 0, 180).Default(0.0).Means("Cone around the direction [degrees]."),
                Number("radius", 0, 1000).Default(0.0).Means("Radius of the sphere particles start in [m]."),
                Number("gravity", -1000, 1000).Default(0.0).Means("Downward pull [m/s2]."),
                Bool("followObject").Default(false).Means("Particles move with the object."),
                Int("maxParticles", 0, 100000).Default(256).Means("Most particles alive at once."),
            });
        // burst and rate both default to 0, which would emit nothing, so one of them has to be
        // given above 0. `properties` ignores an absent key, so without `required` an empty record
        // would pass. {"burst": 0, "rate": 5} passes through the second branch; {"rate": 0} fails
        // both.
        p.schemaRules = {
            {{"anyOf",
              {{{"required", {"burst"}}, {"properties", {{"burst", {{"minimum", 1}}}}}},
               {{"required", {"rate"}}, {"properties", {{"rate", {{"exclusiveMinimum", 0}}}}}}}}}};
        return p;
    }();
    return t;
}

// Each key has a default, so an empty object is a complete trail. The guest has to have this
// record, while a seat model may leave it out and then has no trail. time starts above 0 because a
// trail point needs some life.
const Table& TrailTable() {
    static const Table t(
        "trail", "A speed trail behind a moving object.",
        {
            Number("time", 0.01, 60).Default(0.4).Means("How long a point of the trail lasts [s]."),
            Number("width", 0, 100).Default(0.25).Means("Width [m]."),
            Color("color").Default({1, 1, 1, 0.6}).Means("Colour."),
            Vec3("position").Default({0, 0, 0}).Means("Where it starts [m, local]."),
        });
    return t;
}

// Serves both the walking guest and the seated rider. skin and hatMount refer to entries of
// `parts` by name, so renaming a part in the park file means changing them too, along with any
// animator track that moves it.
const Table& FigureTable() {
    static const Table t("figure", "A stick figure made of parts.",
                         {
                             Parts("parts").Means("The figure's parts."),
                             Text("skin").Means("The part that wears the guest level's material."),
                             Text("hatMount").Means("The part the hats sit on."),
                         });
    return t;
}

const Table& ColliderTable() {
    static const Table t("collider", "The guest's capsule collider, which other guests' rays see.",
                         {
                             Number("radius", 0.01, 10).Means("Radius [m]."),
                             Number("height", 0.01, 20).Means("Height [m]."),
                         });
    return t;
}

// Without the guest layer in rayLayers the queue rays would pass through other guests' colliders.
// happyEmoji needs an entry because one is picked after a ride; sadEmoji may be missing. A hat's
// index means the same hat on the walking figure and on the rider, so the order of hats serves
// both.
const Table& GuestTable() {
    static const Table t(
        "guest", "The guest template: how a guest walks, queues, looks and shows its mood.",
        {
            Number("speed", 0.1, 50).Means("Walking speed [m/s]."),
            Number("stoppingDistance", 0, 10).Means("How close to a destination counts as there [m]."),
            Number("angularSpeed", 0, 100000).Default(540.0).Means("Turning speed [degrees/s]."),
            Number("rayDistance", 0.01, 20).Means("Length of the queue rays [m]."),
            Vec3("rayPoint").Means("Where the queue rays start [m, local]."),
            Texts("rayLayers").Means("Layers the queue rays see; must include the guest layer."),
            Record("collider", ColliderTable()).Means("The guest's collider."),
            Vec3("moneyPoint").Means("Where the coins of a ride pop up [m, local]."),
            Record("figure", FigureTable()).Means("The walking figure."),
            Parts("hats").Optional().Means("Hats, one picked per guest; need figure.hatMount."),
            Bool("usePlayerColorForHat").Default(false).Means("Hats take the guest level's colour."),
            List("happyEmoji", ParticleTable())
                .AtLeast(1, "at least 1 effect is needed")
                .Means("Effects after a ride, one picked at random."),
            List("sadEmoji", ParticleTable()).Optional().Means("Effects while waiting long."),
            Number("delayBetweenPlaySadEmoji", 0, 3600).Means("Time between two sad effects [s]."),
            Record("trail", TrailTable()).Means("The speed trail."),
            Animator("animator")
                .Means(
                    "The figure's animator controller (states, clips with tracks and events), checked by the "
                    "animator "
                    "reader; needs the triggers Walk and Idle, and its tracks animate parts of the figure."),
            Record("rider", FigureTable()).Means("The seated figure."),
        });
    return t;
}

// The model is shared, so it has no place of its own: each attraction sets that with its toilet
// point. Without the event Closed at the end of Open, the toilet would never let the next guest
// out.
const Table& ToiletTable() {
    static const Table t(
        "toilet", "The toilet every attraction has, where a guest may leave the park.",
        {
            Parts("parts").Means("Its parts."),
            Vec3("spawnPoint").Means("Where a guest comes out [m, local]."),
            Animator("animator")
                .Means("Its animator controller; the clip of state Open needs the event Closed."),
        });
    return t;
}

// Parachute and balloon share these keys but not the events they need, which is why ReadArrival is
// handed the list. guestParent is measured from the carrier when one is named: with an unturned,
// unscaled carrier at [0, 3, 0] in the model, [0, -1, 0] hangs the guest at height 2. Changing the
// carrier therefore moves the guest.
const Table& ArrivalTable() {
    static const Table t(
        "arrival", "A parachute or balloon that brings a merged guest back into the park.",
        {
            Parts("parts").Means("Its parts."),
            Vec3("spawnPoint").Means("Where the guest is set down [m, local]."),
            Vec3("guestParent").Means("Where the guest hangs while flying [m, local]."),
            Text("carrier").Optional().Means("The part the guest hangs from; the model itself when missing."),
            Animator("animator")
                .Means("Its animator controller; the clip of state Fly needs the event ShowGuest "
                       "(and for the balloon also Show and Hide)."),
        });
    return t;
}

// A size of [100, 40] around the default centre reaches 50 m to each side across its width and 20
// m across its depth. The points guests walk to have to lie within it, so shrinking the ground can
// make a park fail CheckReachable.
const Table& GroundTable() {
    static const Table t("ground", "The walkable ground: a rectangle.",
                         {
                             Vec2("size").Means("Width and depth [m]; at least 1 each way."),
                             Vec3("center").Default({0, 0, 0}).Means("Its centre [m]."),
                             Record("material", MaterialTable())
                                 .OrName()
                                 .Optional()
                                 .Means("A material or the name of one in materials."),
                         });
    return t;
}

// The points are local to the merge object, which starts each show on the camera's
// startMergePoint, so moving that point moves the whole gathering.
const Table& MergeTable() {
    static const Table t(
        "merge", "The merge show.",
        {
            Vec3s("points")
                .AtLeast(3, "at least 3 merge points are needed, one for each participant")
                .Means("Where the participants gather, one each [m, local to the merge object]."),
            Record("burst", ParticleTable()).Optional().Means("The burst at the merge's result."),
        });
    return t;
}

// The ranges of near and far overlap, so they cannot ensure that far lies beyond near; that rule
// spans both keys and counts the defaults too. A near of 400 with far left out is in range, yet
// breaks it against the default of 300.
const Table& CameraTable() {
    static const Table t(
        "camera", "The camera rig.",
        {
            Number("fieldOfView", 1, 179).Default(50.0).Means("Vertical field of view [degrees]."),
            Number("near", 0.001, 1000).Default(0.3).Means("Near clip [m]."),
            Number("far", 0.01, 100000).Default(300.0).Means("Far clip [m]; beyond near."),
            Point("forMergePoint").Means("The camera's place for a merge show [local]."),
            Point("startMergePoint").Means("Where a merge show starts [local]."),
            Record("merge", MergeTable()).Means("The merge show."),
        });
    return t;
}

// The events EndStart and EndFinish tell the game that a clip is over; without them the bus would
// never let its guests off.
const Table& BusTable() {
    static const Table t = Placed(
        "bus",
        "The arrival bus: its look, where it parks, where guests get off, and its Start and Finish clips.",
        {
            Vec3("spawnPoint").Means("Where guests get off [m, local to the bus]."),
            Number("delayBetweenShowNewGuest", 0, 60).Means("Time between two guests getting off [s]."),
            Parts("parts").Means("Its parts."),
            Animator("animator")
                .Means("Its animator controller; the clips of states Start and Finish need the "
                       "events EndStart and EndFinish."),
        },
        0);
    return t;
}

// The keys of materials are slot names without the "@": {"body": "red"} fills "@body" with the
// palette's red. The map is Optional because only the seat model, outside this record, shows
// whether there are slots to fill.
const Table& SeatLevelTable() {
    static const Table t(
        "seatLevel", "The look of a seat of one level.",
        {
            Map("materials", MaterialTable())
                .OrName()
                .Optional()
                .Means("A material for each slot \"@name\" of the seat model; needed when it has "
                       "slots."),
            Parts("extra").Optional().Means("Parts only this level has."),
        });
    return t;
}

// A maxCellLevel of 3 means levels 0 to 3, so four entries in levels cover them. The defaults of
// isTrain and isShip follow the attraction's kind, which lies outside this record, so
// ReadSeatModel takes the kind as an argument.
const Table& SeatModelTable() {
    static const Table t(
        "seatModel", "What every seat of an attraction looks like, level by level.",
        {
            Parts("fixed").Optional().Means("Parts that stay when the seat is empty."),
            Parts("model").Means("The seat's parts; materials may be slots \"@name\"."),
            List("levels", SeatLevelTable()).Means("One look per seat level, level 0 first."),
            Point("rider").Means("The seated figure's place on the seat [local to the seat]."),
            Number("riderScale", 0.01, 100).Default(1.0).Means("Scale of the seated figure."),
            Bool("isTrain").DefaultIs("true for a coaster").Means("Seats ride as the cars of a train."),
            Bool("isShip").DefaultIs("true for a swingShip").Means("Seats swing with a ship."),
            Record("trail", TrailTable()).Optional().Means("Speed trail of each seat."),
        });
    return t;
}

// One entry with a repeat stands for several seats, which shifts the positions of those after it.
// A repeat of 8 followed by a single seat gives positions 0 to 7 and 8; raising the count to 10
// moves the single seat to 10, and a saved key for 8 then means another seat.
const Table& SeatPlaceTable() {
    static const Table t = Placed(
        "seatPlace", "A seat's place: [x, y, z], or position with rotation or lookAt, and copies by repeat.",
        {Record("repeat", RepeatTable()).Optional().Means("More seats in a row or on a ring.")}, 0);
    return t;
}

// The order of attractions in a park decides when they open, while _index ties them to the save,
// so they can be reordered as long as each keeps its _index. The points are local and turn with
// the attraction's place; those guests walk to or start from have to stay outside every footprint,
// including those of neighbours.
const Table& AttractionTable() {
    static const Table t = Placed(
        "attraction", "One attraction of a park.",
        {
            Text("name").Means("Its name."),
            Text("kind").OneOf(AttractionKinds()).Means("What kind of ride it is."),
            Int("_index", 0, 1'000'000)
                .Means("Identity in the save's seat keys; unique in a park, never renumbered "
                       "once players may have saved it."),
            Number("_waitTime", 0.1, 3600).Means("Ride time [s of game time]."),
            Int("maxCellLevel", 0, 100).Default(0).Means("Highest seat level."),
            Record("footprint", ObstacleTable()).Means("The shape guests walk around."),
            Parts("parts").Means("Its parts."),
            Animator("animator")
                .Optional()
                .Means("Moves the ride (a looping clip); its tracks animate its parts "
                       "and seats (\"Seat 1\", ...)."),
            Text("seatParent")
                .Default("")
                .MayBeEmpty()
                .Means("The part the seats hang under; the attraction when "
                       "empty."),
            Record("seat", SeatModelTable()).Means("The seat model."),
            List("seats", SeatPlaceTable())
                .OrVec3()
                .AtLeast(1, "at least 1 seat is needed")
                .Means("Seat places, local to the seat parent; a seat's position here is its position in the "
                       "seat keys."),
            Vec3("entrance").Means("Where guests queue in [m, local]."),
            Point("exitPoint").Means("Where guests step off [local]."),
            Point("cameraPoint").Means("The camera's place for this attraction [local]."),
            Vec3("exit").Means("Where guests walk off to [m, local]."),
            Point("toilet").Means("The toilet's place [local]."),
            Point("parachute").Means("Where a merged guest lands by parachute [local]."),
            Point("balloon").Means("Where a merged guest lands by balloon [local]."),
        },
        5);
    return t;
}

// MaxAttractionCount has no fixed upper bound here because its limit depends on the length of
// attractions. With 5 attractions it defaults to 4, the index of the last one, and the offer ends
// once OpenAttractionIndex gets there.
const Table& ParkTable() {
    static const Table t("park", "One park, the scene of a level template.",
                         {
                             Text("name").Means("Its name, which levels.json names; unique."),
                             Record("ground", GroundTable()).Means("The walkable ground."),
                             Parts("decor").Optional().Means("Decoration."),
                             Record("camera", CameraTable()).Means("The camera rig."),
                             Record("bus", BusTable()).Means("The arrival bus."),
                             Int("MaxAttractionCount", 0)
                                 .DefaultIs("the number of attractions - 1")
                                 .Means("The HUD stops offering the purchase once OpenAttractionIndex "
                                        "reaches it; at most the number "
                                        "of attractions - 1."),
                             Int("MaxGuests", 1, 100'000).Default(5000).Means("Most guests the park holds."),
                             List("attractions", AttractionTable())
                                 .AtLeast(1, "at least 1 attraction is needed")
                                 .Means("Its attractions, in the order they open."),
                         });
    return t;
}

// The park file has to use these exact spellings. "coaster" and "swingShip" also decide the
// defaults of isTrain and isShip, so renaming either affects the seat model as well.
const std::vector<std::string>& AttractionKinds() {
    static const std::vector<std::string> kinds = {"carousel", "ferrisWheel", "coaster", "swingShip",
                                                   "dropTower"};
    return kinds;
}

}  // namespace parkfile

// guestLayer and rideLayer are plain text to this table; that they name an entry of layers is a
// rule across fields, which LayerByName looks up. Parts likewise refer to materials by name, so
// layers and the palette have to be read before the records that use them.
const Table& ParkFileTable() {
    using namespace parkfile;
    static const Table t(
        "park.json", "The parks of the level templates, the guest, and the models every park shares.",
        {
            Text("$schema").Optional().Means(
                "The JSON Schema of this file, for editors: \"schema/park.json\"."),
            IntMap("layers", 0, platform::LayerCount - 1).Means("Collider layers by name."),
            Text("guestLayer").Means("The layer of the guests' colliders, a name of layers."),
            Text("rideLayer").Means("The layer of the attractions' colliders, a name of layers."),
            Map("materials", MaterialTable()).Optional().Means("A palette of materials parts name."),
            Record("guest", GuestTable()).Means("The guest template."),
            Record("toilet", ToiletTable()).Means("The toilet model."),
            Record("parachute", ArrivalTable()).Means("The parachute model."),
            Record("balloon", ArrivalTable()).Means("The balloon model."),
            Record("seatBurst", ParticleTable())
                .Optional()
                .Means("Played when a seat is bought and when a merged seat comes back."),
            List("parks", ParkTable())
                .AtLeast(1, "at least 1 park is needed")
                .Means("The parks; names unique."),
        });
    return t;
}

}  // namespace content
