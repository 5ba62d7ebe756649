// The park file: models made of primitive parts, obstacles, particle effects, trails and animators.
#include "content/ParkFileReader.h"

namespace content::parkfile {

void CollectNames(const std::vector<PartDesign>& parts, std::set<std::string>& names) {
    for (const PartDesign& p : parts) {
        names.insert(p.name);
        CollectNames(p.children, names);
    }
}

const PartDesign* FindPart(const std::vector<PartDesign>& parts, const std::string& name) {
    for (const PartDesign& p : parts) {
        if (p.name == name)
            return &p;
        if (const PartDesign* c = FindPart(p.children, name))
            return c;
    }
    return nullptr;
}

void CollectSlots(const std::vector<PartDesign>& parts, std::set<std::string>& slots) {
    for (const PartDesign& p : parts) {
        if (!p.materialSlot.empty())
            slots.insert(p.materialSlot);
        CollectSlots(p.children, slots);
    }
}

std::vector<PartDesign> ParkFileReader::ReadParts(const Reader& parent, const std::string& key, bool slots,
                                                  bool required) {
    std::vector<PartDesign> out;
    for (const Reader& r : parent.Array(key, required)) ReadPart(r, slots, out);
    return out;
}

void ParkFileReader::ReadPart(const Reader& r, bool slots, std::vector<PartDesign>& out) {
    if (!r.IsObject()) {
        r.Fail("must be an object");
        return;
    }
    r.AllowOnly({"name", "mesh", "size", "offset", "material", "shadow", "position", "rotation", "lookAt",
                 "scale", "active", "obstacle", "repeat", "children"});
    PartDesign p;
    p.name = r.String("name");
    if (r.Has("mesh")) {
        std::string mesh = r.String("mesh");
        if (auto kind = platform::MeshKindFromName(mesh))
            p.mesh = *kind;
        else if (!mesh.empty())
            r.Fail("mesh", "must be one of box, cylinder, sphere, capsule, cone, plane");
    }
    p.size = r.Vec3("size", glm::vec3(1.0f));
    if (p.size.x < 0.0f || p.size.y < 0.0f || p.size.z < 0.0f)
        r.Fail("size", "must not be negative");
    p.offset = r.Vec3("offset", glm::vec3(0.0f));
    ReadMaterialRef(r, "material", p.material, slots ? &p.materialSlot : nullptr);
    p.castsShadow = r.Bool("shadow", true);
    p.place = ReadPlace(r);
    if (r.Has("scale") && r.Value()["scale"].is_number())
        p.scale = glm::vec3(r.Float("scale", 1.0f, 0.0f, 1000.0f));
    else
        p.scale = r.Vec3("scale", glm::vec3(1.0f));
    p.active = r.Bool("active", true);
    if (r.Bool("obstacle", false)) {
        if (!p.mesh) {
            r.Fail("obstacle", "needs a mesh to take its shape from");
        } else {
            ObstacleDesign o;
            o.center = p.offset;
            if (*p.mesh == platform::MeshKind::Box || *p.mesh == platform::MeshKind::Plane) {
                o.shape = platform::NavObstacleShape::Box;
                o.size = glm::max(p.size, glm::vec3(0.05f));
            } else {
                o.shape = platform::NavObstacleShape::Cylinder;
                o.radius = std::max(0.05f, std::max(p.size.x, p.size.z) * 0.5f);
                o.height = std::max(0.05f, p.size.y);
            }
            p.obstacle = o;
        }
    }
    for (const Reader& c : r.Array("children", false)) ReadPart(c, slots, p.children);

    if (auto repeat = ReadRepeat(r)) {
        const std::vector<PointDesign> places = Expand(p.place, *repeat);
        for (std::size_t i = 0; i < places.size(); ++i) {
            PartDesign copy = p;
            copy.place = places[i];
            copy.name = p.name.empty() ? p.name : p.name + " " + std::to_string(i + 1);
            out.push_back(std::move(copy));
        }
    } else {
        out.push_back(std::move(p));
    }
}

ObstacleDesign ParkFileReader::ReadObstacle(const Reader& r) {
    r.AllowOnly({"shape", "center", "size", "radius", "height"});
    ObstacleDesign o;
    std::string shape = r.String("shape");
    if (shape == "box") {
        o.shape = platform::NavObstacleShape::Box;
        o.size = r.Vec3("size");
        if (o.size.x <= 0.0f || o.size.y <= 0.0f || o.size.z <= 0.0f)
            r.Fail("size", "must be positive");
    } else if (shape == "cylinder") {
        o.shape = platform::NavObstacleShape::Cylinder;
        o.radius = r.Float("radius", std::nullopt, 0.05f, 1000.0f);
        o.height = r.Float("height", std::nullopt, 0.05f, 1000.0f);
    } else if (!shape.empty()) {
        r.Fail("shape", "must be box or cylinder");
    }
    o.center = r.Vec3("center", glm::vec3(0.0f));
    return o;
}

ParticleDesign ParkFileReader::ReadParticle(const Reader& r) {
    r.AllowOnly({"name",     "position",     "kind",           "sprite",    "color",    "endColor",
                 "size",     "endSize",      "burst",          "rate",      "duration", "loop",
                 "lifetime", "speed",        "speedVariation", "direction", "spread",   "radius",
                 "gravity",  "followObject", "maxParticles"});
    ParticleDesign d;
    d.name = r.String("name");
    d.position = r.Vec3("position", glm::vec3(0.0f));
    platform::ParticleEmission& e = d.emission;
    e.Kind = r.String("kind", d.name, true);
    e.Sprite = r.String("sprite", std::string(), true);
    e.StartColor = r.Color("color", glm::vec4(1.0f));
    e.EndColor = r.Color("endColor", glm::vec4(glm::vec3(e.StartColor), 0.0f));
    e.StartSize = r.Float("size", 0.5f, 0.0f, 100.0f);
    e.EndSize = r.Float("endSize", e.StartSize, 0.0f, 100.0f);
    e.BurstCount = r.Int("burst", 0, 0, 10000);
    e.Rate = r.Float("rate", 0.0f, 0.0f, 10000.0f);
    e.Duration = r.Float("duration", 1.0f, 0.0f, 3600.0f);
    e.Loop = r.Bool("loop", false);
    e.Lifetime = r.Float("lifetime", 1.0f, 0.01f, 3600.0f);
    e.Speed = r.Float("speed", 1.0f, 0.0f, 1000.0f);
    e.SpeedVariation = r.Float("speedVariation", 0.0f, 0.0f, 1.0f);
    e.Direction = r.Vec3("direction", glm::vec3(0.0f, 1.0f, 0.0f));
    if (glm::dot(e.Direction, e.Direction) < 1e-12f) {
        r.Fail("direction", "must not be zero");
        e.Direction = glm::vec3(0.0f, 1.0f, 0.0f);
    }
    e.SpreadAngle = r.Float("spread", 0.0f, 0.0f, 180.0f);
    e.Radius = r.Float("radius", 0.0f, 0.0f, 1000.0f);
    e.Gravity = r.Float("gravity", 0.0f, -1000.0f, 1000.0f);
    e.FollowObject = r.Bool("followObject", false);
    e.MaxParticles = r.Int("maxParticles", 256, 0, 100000);
    if (e.BurstCount == 0 && e.Rate == 0.0f)
        r.Fail("emits nothing: give burst or rate");
    return d;
}

TrailDesign ParkFileReader::ReadTrail(const Reader& r) {
    r.AllowOnly({"time", "width", "color", "position"});
    TrailDesign t;
    t.time = r.Float("time", 0.4f, 0.01f, 60.0f);
    t.width = r.Float("width", 0.25f, 0.0f, 100.0f);
    t.color = r.Color("color", glm::vec4(1.0f, 1.0f, 1.0f, 0.6f));
    t.position = r.Vec3("position", glm::vec3(0.0f));
    return t;
}

/// Reports a mistake of the animator reader or compiler ("clips[0].events[1].time: must be a
/// number") below `key`.
void ParkFileReader::FailInside(const Reader& parent, const std::string& key, const std::string& error) {
    const std::size_t colon = error.find(": ");
    if (colon == std::string::npos)
        parent.Fail(key, error);
    else
        parent.Fail(key + (error[0] == '[' ? "" : ".") + error.substr(0, colon), error.substr(colon + 2));
}

/// The controller under `key`, compiled; every track must animate a part of `names`.
std::shared_ptr<const platform::AnimatorGraph> ParkFileReader::ReadAnimator(
    const Reader& parent, const std::string& key, bool required, const std::set<std::string>& names) {
    if (!parent.Has(key)) {
        if (required)
            parent.Fail(key, "is missing");
        return nullptr;
    }
    platform::AnimatorController controller;
    std::string error;
    if (!platform::ReadAnimatorController(parent.Value()[key], controller, error)) {
        FailInside(parent, key, error);
        return nullptr;
    }
    bool tracksOk = true;
    for (std::size_t c = 0; c < controller.clips.size(); ++c) {
        const auto& tracks = controller.clips[c].tracks;
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            const std::string& path = tracks[t].path;
            if (path.empty())
                continue;
            const std::string last =
                path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
            if (!names.count(last)) {
                parent.Fail(key + ".clips[" + std::to_string(c) + "].tracks[" + std::to_string(t) + "].path",
                            "names no part called " + Quoted(last) + " of this model");
                tracksOk = false;
            }
        }
    }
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
    if (!graph)
        return;
    const int s = graph->FindState(state);
    if (s < 0) {
        parent.Fail(key, "a state named " + Quoted(state) + " is needed");
        return;
    }
    const int clip = graph->States()[static_cast<std::size_t>(s)].clip;
    if (clip >= 0) {
        for (const auto& e : graph->Clips()[static_cast<std::size_t>(clip)].events) {
            if (e.function == event)
                return;
        }
    }
    parent.Fail(key, "the clip of state " + Quoted(state) + " needs the event " + Quoted(event));
}

}  // namespace content::parkfile
