// The park file: models made of primitive parts, obstacles, particle effects, trails and animators.
#include "content/ParkFileReader.h"

namespace content::parkfile {

// Gathers the names of the whole tree into one flat set. Equal names merge, so the set shows that
// a name exists but not where or how often.
void CollectNames(const std::vector<PartDesign>& parts, std::set<std::string>& names) {
    for (const PartDesign& p : parts) {
        names.insert(p.name);
        CollectNames(p.children, names);
    }
}

// Searches depth first: a part, then its children, then the next part. With equal names the first
// one wins. The pointer leads into `parts` and is lost if that list changes. An empty name would
// match a nameless part, so callers test for it beforehand.
const PartDesign* FindPart(const std::vector<PartDesign>& parts, const std::string& name) {
    for (const PartDesign& p : parts) {
        if (p.name == name)
            return &p;
        if (const PartDesign* c = FindPart(p.children, name))
            return c;
    }
    return nullptr;
}

// Nested parts count too, and a slot shared by several parts is listed once, so a level fills it
// once.
void CollectSlots(const std::vector<PartDesign>& parts, std::set<std::string>& slots) {
    for (const PartDesign& p : parts) {
        if (!p.materialSlot.empty())
            slots.insert(p.materialSlot);
        CollectSlots(p.children, slots);
    }
}

std::vector<PartDesign> ParkFileReader::ReadParts(const TableReader& parent, const std::string& key,
                                                  bool slots) {
    std::vector<PartDesign> out;
    // One element can add no part, when it is not an object, or several, when it repeats.
    for (const Reader& r : parent.Elements(key)) ReadPart(r, slots, out);
    return out;
}

// Reads one part with its children and appends it, or its repeated copies, to `out`. Most mistakes
// are reported without stopping, so the rest of the part is still checked. `slots` is passed down
// unchanged, so children follow the same rule on "@" materials.
void ParkFileReader::ReadPart(const Reader& reader, bool slots, std::vector<PartDesign>& out) {
    if (!reader.IsObject()) {
        reader.Fail("must be an object");
        return;
    }
    const TableReader r(reader, PartTable());
    PartDesign p;
    p.name = r.Text("name");
    if (r.Has("mesh")) {
        // An unknown name leaves the part without a mesh, which also rules out an obstacle below.
        if (auto kind = platform::MeshKindFromName(r.Text("mesh")))
            p.mesh = *kind;
    }
    p.size = r.Vec3("size");
    // Zero is allowed, which lets a part be flat.
    if (p.size.x < 0.0f || p.size.y < 0.0f || p.size.z < 0.0f)
        r.Fail("size", "must not be negative");
    p.offset = r.Vec3("offset");
    // A null slot pointer makes ReadMaterialRef reject "@" names outside a seat model.
    ReadMaterialRef(r.At(), "material", p.material, slots ? &p.materialSlot : nullptr);
    p.castsShadow = r.Bool("shadow");
    p.place = ReadPlace(r);
    // A single number scales all three axes, so 2 becomes (2, 2, 2); otherwise a vector is read,
    // with 1 on each axis as the default.
    if (r.Has("scale") && r.At().Value()["scale"].is_number())
        p.scale = glm::vec3(r.Number("scale"));
    else
        p.scale = r.At().Vec3("scale", glm::vec3(1.0f));  // the table's other way of writing it
    p.active = r.Bool("active");
    if (r.Bool("obstacle")) {
        if (!p.mesh) {
            r.Fail("obstacle", "needs a mesh to take its shape from");
        } else {
            ObstacleDesign o;
            // The obstacle takes the mesh's offset so that both stay in the same spot.
            o.center = p.offset;
            if (*p.mesh == platform::MeshKind::Box || *p.mesh == platform::MeshKind::Plane) {
                o.shape = platform::NavObstacleShape::Box;
                // Keeps flat parts from giving an obstacle without thickness: size (4, 0, 4)
                // becomes (4, 0.05, 4).
                o.size = glm::max(p.size, glm::vec3(0.05f));
            } else {
                o.shape = platform::NavObstacleShape::Cylinder;
                // Meshes other than boxes and planes get an upright cylinder around the wider
                // horizontal side: size (1, 2, 3) gives radius 1.5 and height 2.
                o.radius = std::max(0.05f, std::max(p.size.x, p.size.z) * 0.5f);
                o.height = std::max(0.05f, p.size.y);
            }
            p.obstacle = o;
        }
    }
    // Children are read before the repeat, so each copy below takes the full subtree with it.
    for (const Reader& c : r.Elements("children")) ReadPart(c, slots, p.children);

    if (auto repeat = ReadRepeat(r)) {
        const std::vector<PointDesign> places = Expand(p.place, *repeat);
        for (std::size_t i = 0; i < places.size(); ++i) {
            PartDesign copy = p;
            copy.place = places[i];
            // Copies of "Arm" become "Arm 1", "Arm 2" and so on, and plain "Arm" no longer exists
            // for lookups. Children keep the same names in each copy, so FindPart returns the one
            // in the first copy.
            copy.name = p.name.empty() ? p.name : p.name + " " + std::to_string(i + 1);
            out.push_back(std::move(copy));
        }
    } else {
        out.push_back(std::move(p));
    }
}

// Reads only the measures that belong to the shape; with another shape name, shape and measures
// keep their defaults. Unlike a part's size, a box side of zero is reported.
ObstacleDesign ParkFileReader::ReadObstacle(const TableReader& r) {
    ObstacleDesign o;
    const std::string shape = r.Text("shape");
    if (shape == "box") {
        o.shape = platform::NavObstacleShape::Box;
        o.size = r.Vec3("size");
        if (o.size.x <= 0.0f || o.size.y <= 0.0f || o.size.z <= 0.0f)
            r.Fail("size", "must be positive");
    } else if (shape == "cylinder") {
        o.shape = platform::NavObstacleShape::Cylinder;
        o.radius = r.Number("radius");
        o.height = r.Number("height");
    }
    o.center = r.Vec3("center");
    return o;
}

ParticleDesign ParkFileReader::ReadParticle(const TableReader& r) {
    ParticleDesign d;
    d.name = r.Text("name");
    d.position = r.Vec3("position");
    platform::ParticleEmission& e = d.emission;
    // The name must already be read, as it stands in for a missing kind.
    e.Kind = r.At().String("kind", d.name, true);  // the table's default: the name
    e.Sprite = r.Text("sprite");
    e.StartColor = r.Color("color");
    // By default the particle fades out in its own colour: (1, 0.5, 0, 1) ends as (1, 0.5, 0, 0).
    e.EndColor = r.Color("endColor", glm::vec4(glm::vec3(e.StartColor), 0.0f));
    e.StartSize = r.Number("size");
    // Without an end size the particle keeps its start size, so that must be read first.
    e.EndSize = r.Number("endSize", e.StartSize);
    e.BurstCount = r.Int("burst");
    e.Rate = r.Number("rate");
    e.Duration = r.Number("duration");
    e.Loop = r.Bool("loop");
    e.Lifetime = r.Number("lifetime");
    e.Speed = r.Number("speed");
    e.SpeedVariation = r.Number("speedVariation");
    e.Direction = r.Vec3("direction");
    // Compares the squared length, so anything shorter than about 0.000001 counts as zero.
    // Straight up then replaces it, so the design does not carry a direction without length.
    if (glm::dot(e.Direction, e.Direction) < 1e-12f) {
        r.Fail("direction", "must not be zero");
        e.Direction = glm::vec3(0.0f, 1.0f, 0.0f);
    }
    e.SpreadAngle = r.Number("spread");
    e.Radius = r.Number("radius");
    e.Gravity = r.Number("gravity");
    e.FollowObject = r.Bool("followObject");
    e.MaxParticles = r.Int("maxParticles");
    // Either a burst or a rate is enough; only both at zero is a mistake.
    if (e.BurstCount == 0 && e.Rate == 0.0f)
        r.Fail("emits nothing: give burst or rate");
    return d;
}

TrailDesign ParkFileReader::ReadTrail(const TableReader& r) {
    TrailDesign t;
    t.time = r.Number("time");
    t.width = r.Number("width");
    t.color = r.Color("color");
    t.position = r.Vec3("position");
    return t;
}

/// Reports a mistake of the animator reader or compiler ("clips[0].events[1].time: must be a
/// number") below `key`.
void ParkFileReader::FailInside(const Reader& parent, const std::string& key, const std::string& error) {
    // Splits at the first ": " into a path and a message. Under "animator", "clips[0].name: is
    // empty" is reported at "animator.clips[0].name"; a path starting with "[" is joined without
    // the dot. Text without a separator is reported whole at the key.
    const std::size_t colon = error.find(": ");
    if (colon == std::string::npos)
        parent.Fail(key, error);
    else
        parent.Fail(key + (error[0] == '[' ? "" : ".") + error.substr(0, colon), error.substr(colon + 2));
}

/// The controller under `key`, compiled; every track must animate a part of `names`.
std::shared_ptr<const platform::AnimatorGraph> ParkFileReader::ReadAnimator(
    const TableReader& table, const std::string& key, const std::set<std::string>& names) {
    // Reads, checks and compiles the controller. The result is null if it is absent or has a
    // mistake, so callers must test it before use.
    const Reader& parent = table.At();
    if (!parent.Has(key)) {
        if (table.Fields().Find(key).required)
            parent.Fail(key, "is missing");
        return nullptr;
    }
    platform::AnimatorController controller;
    std::string error;
    if (!platform::ReadAnimatorController(parent.Value()[key], controller, error)) {
        FailInside(parent, key, error);
        return nullptr;
    }
    // A flag instead of an early return, so that all the wrong tracks are named in one pass.
    bool tracksOk = true;
    for (std::size_t c = 0; c < controller.clips.size(); ++c) {
        const auto& tracks = controller.clips[c].tracks;
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const std::string& path = tracks[t].path;
            if (path.empty())
                continue;
            // Only the last step of the path is compared: "Body/Arm 1" is looked up as "Arm 1".
            // The parents in the path are not checked.
            const std::string last =
                path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            if (!names.count(last)) {
                parent.Fail(key + ".clips[" + std::to_string(c) + "].tracks[" + std::to_string(t) + "].path",
                            "names no part called " + Quoted(last) + " of this model");
                tracksOk = false;
            }
        }
    }
    // Built even after a wrong track, so that the compiler's own mistakes are reported too; the
    // graph is then dropped below.
    auto graph = platform::AnimatorGraph::Build(controller, error);
    if (!graph) {
        FailInside(parent, key, error);
        return nullptr;
    }
    return tracksOk ? graph : nullptr;
}

/// The game waits for `event` at the end of state `state`: without it a bus would never let its
/// guests off, a toilet never let the next one out.
void ParkFileReader::RequireEvent(const Reader& parent, const std::string& key,
                                  const platform::AnimatorGraph* graph, const std::string& state,
                                  const std::string& event) {
    // Without a graph there is no state to examine, and ReadAnimator has already reported any
    // mistake that prevented one.
    if (!graph)
        return;
    const int s = graph->FindState(state);
    if (s < 0) {
        parent.Fail(key, "a state named " + Quoted(state) + " is needed");
        return;
    }
    const int clip = graph->States()[static_cast<std::size_t>(s)].clip;
    // A negative index means the state has no clip, so no event can fire and the failure at the
    // end applies.
    if (clip >= 0) {
        for (const auto& e : graph->Clips()[static_cast<std::size_t>(clip)].events) {
            if (e.function == event)
                return;
        }
    }
    parent.Fail(key, "the clip of state " + Quoted(state) + " needs the event " + Quoted(event));
}

}  // namespace content::parkfile
