#include "content/ParkReader.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "content/MaterialReader.h"
#include "platform/anim/AnimatorJson.h"

namespace content {

int HighestMergeLevel(int seats) {
    return seats < 1 ? 0 : (seats - 1) / 2;
}

namespace {

using nlohmann::json;

const char* const kKinds[] = {"carousel", "ferrisWheel", "coaster", "swingShip", "dropTower"};

/// Copies of a part or seat: in a row, each `step` further on (a fence, a train of cars), or on a ring:
/// `count` places on a circle of `radius` around `axis`, over `arc` degrees from `startAngle`, each
/// turned with the ring when `turn` (a carousel's horses) or kept upright (a wheel's gondolas).
struct Repeat {
    int count = 1;
    std::optional<glm::vec3> step;
    float radius = 0.0f;
    char axis = 'y';
    float arc = 360.0f;
    float startAngle = 0.0f;
    bool turn = true;
};

std::vector<PointDesign> Expand(const PointDesign& base, const Repeat& repeat) {
    std::vector<PointDesign> out;
    if (repeat.step) {
        for (int i = 0; i < repeat.count; ++i)
            out.push_back({base.position + *repeat.step * static_cast<float>(i), base.rotation});
        return out;
    }
    const float step = repeat.arc >= 360.0f ? repeat.arc / static_cast<float>(repeat.count)
                       : repeat.count > 1   ? repeat.arc / static_cast<float>(repeat.count - 1)
                                            : 0.0f;
    const glm::vec3 axis = repeat.axis == 'x'   ? glm::vec3(1, 0, 0)
                           : repeat.axis == 'z' ? glm::vec3(0, 0, 1)
                                                : glm::vec3(0, 1, 0);
    // Angle 0 lies ahead (+z) on a ring about y, on top (+y) on rings about x and z.
    const glm::vec3 zero = repeat.axis == 'y' ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    for (int i = 0; i < repeat.count; ++i) {
        const float angle = glm::radians(repeat.startAngle + step * static_cast<float>(i));
        const glm::quat turn = glm::angleAxis(angle, axis);
        PointDesign p;
        p.position = base.position + turn * (zero * repeat.radius);
        p.rotation = repeat.turn ? turn * base.rotation : base.rotation;
        out.push_back(p);
    }
    return out;
}

/// Names of the parts of a model, at any depth, for the rules that refer to parts by name.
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

class ParkFileReader {
public:
    explicit ParkFileReader(ParkContent& out) : _out(out) {}

    void Read(const Reader& root) {
        root.AllowOnly({"$schema", "layers", "guestLayer", "rideLayer", "materials", "guest", "toilet", "parachute",
                        "balloon", "seatBurst", "parks"});
        ReadLayers(root.Member("layers"));
        ReadMaterials(root.Member("materials", false));
        const std::optional<int> guestLayer = LayerByName(root, "guestLayer");
        _out.rideLayer = LayerByName(root, "rideLayer").value_or(0);
        ReadGuest(root.Member("guest"), guestLayer);
        ReadToilet(root.Member("toilet"));
        _out.parachute = ReadArrival(root.Member("parachute"), {"ShowGuest"});
        _out.balloon = ReadArrival(root.Member("balloon"), {"ShowGuest", "Show", "Hide"});
        if (root.Has("seatBurst"))
            _out.seatBurst = ReadParticle(root.Member("seatBurst"));

        std::set<std::string> names;
        for (const Reader& r : root.Array("parks")) {
            ParkDesign park = ReadPark(r);
            if (!park.name.empty() && !names.insert(park.name).second)
                r.Fail("name", Quoted(park.name) + " is used by two parks");
            _out.parks.push_back(std::move(park));
        }
        if (_out.parks.empty() && root.Has("parks"))
            root.Fail("parks", "at least 1 park is needed");
    }

private:
    // --- names: layers and the material palette ---
    void ReadLayers(const Reader& r) {
        if (!r.IsObject())
            return;
        for (auto it = r.Value().begin(); it != r.Value().end(); ++it) {
            int layer = r.Int(it.key(), std::nullopt, 0, platform::LayerCount - 1);
            _out.layers.emplace_back(it.key(), layer);
        }
    }

    std::optional<int> FindLayer(const std::string& name) const {
        for (const auto& [n, layer] : _out.layers) {
            if (n == name)
                return layer;
        }
        return std::nullopt;
    }

    /// The layer a member names; none (reported) for a name not in layers.
    std::optional<int> LayerByName(const Reader& r, const std::string& key) {
        std::string name = r.String(key);
        if (name.empty())
            return std::nullopt;
        if (auto layer = FindLayer(name))
            return layer;
        r.Fail(key, "names no layer called " + Quoted(name) + " in layers");
        return std::nullopt;
    }

    void ReadMaterials(const Reader& r) {
        if (!r.IsObject())
            return;
        for (auto it = r.Value().begin(); it != r.Value().end(); ++it) {
            platform::Material m = ReadMaterial(r.Member(it.key()));
            if (m.Name.empty())
                m.Name = it.key();
            _palette[it.key()] = m;
        }
    }

    /// A material as a palette name, an inline material, or (in a seat model) a slot "@name" that each
    /// seat level fills.
    void ReadMaterialRef(const Reader& r, const std::string& key, platform::Material& material,
                         std::string* slot) {
        if (!r.Has(key))
            return;
        const json& v = r.Value()[key];
        if (v.is_object()) {
            material = ReadMaterial(r.Member(key));
            return;
        }
        if (!v.is_string()) {
            r.Fail(key, "must be the name of a material or a material");
            return;
        }
        const std::string name = v.get<std::string>();
        if (!name.empty() && name[0] == '@') {
            if (slot && name.size() > 1)
                *slot = name.substr(1);
            else
                r.Fail(key, "a slot like \"@body\" is only known in a seat model");
            return;
        }
        auto it = _palette.find(name);
        if (it == _palette.end()) {
            r.Fail(key, "names no material called " + Quoted(name) + " in materials");
            return;
        }
        material = it->second;
    }

    // --- places ---
    /// "position", "rotation" (Euler angles in degrees) or "lookAt" (a point to face) of this object.
    PointDesign ReadPlace(const Reader& r) {
        PointDesign p;
        p.position = r.Vec3("position", glm::vec3(0.0f));
        if (r.Has("rotation") && r.Has("lookAt"))
            r.Fail("lookAt", "give either rotation or lookAt, not both");
        if (r.Has("lookAt")) {
            glm::vec3 target = r.Vec3("lookAt");
            glm::vec3 dir = target - p.position;
            if (glm::dot(dir, dir) < 1e-8f) {
                r.Fail("lookAt", "must differ from position");
            } else {
                dir = glm::normalize(dir);
                glm::vec3 up(0.0f, 1.0f, 0.0f);
                if (std::abs(glm::dot(dir, up)) > 0.9999f)
                    up = glm::vec3(0.0f, 0.0f, 1.0f);
                p.rotation = glm::quatLookAtLH(dir, up);
            }
        } else {
            p.rotation = glm::quat(glm::radians(r.Vec3("rotation", glm::vec3(0.0f))));
        }
        return p;
    }

    /// A point member: [x, y, z], or an object with position and rotation or lookAt.
    PointDesign ReadPoint(const Reader& parent, const std::string& key) {
        if (!parent.Has(key)) {
            parent.Fail(key, "is missing");
            return {};
        }
        const json& v = parent.Value()[key];
        if (v.is_array())
            return {parent.Vec3(key), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
        if (!v.is_object()) {
            parent.Fail(key, "must be a point [x, y, z] or an object with position and rotation");
            return {};
        }
        Reader r = parent.Member(key);
        r.AllowOnly({"position", "rotation", "lookAt"});
        return ReadPlace(r);
    }

    std::optional<Repeat> ReadRepeat(const Reader& parent) {
        if (!parent.Has("repeat"))
            return std::nullopt;
        Reader r = parent.Member("repeat");
        r.AllowOnly({"count", "step", "radius", "axis", "arc", "startAngle", "turn"});
        Repeat rep;
        rep.count = r.Int("count", std::nullopt, 1, 256);
        if (r.Has("step")) {
            rep.step = r.Vec3("step");
            for (const char* ring : {"radius", "axis", "arc", "startAngle", "turn"}) {
                if (r.Has(ring))
                    r.Fail(ring, "belongs to a ring; a row repeated by step has none");
            }
            return rep;
        }
        rep.radius = r.Float("radius", 0.0f, 0.0f, 1000.0f);
        std::string axis = r.String("axis", std::string("y"));
        if (axis == "x" || axis == "y" || axis == "z")
            rep.axis = axis[0];
        else
            r.Fail("axis", "must be x, y or z");
        rep.arc = r.Float("arc", 360.0f, 0.0f, 360.0f);
        rep.startAngle = r.Float("startAngle", 0.0f, -3600.0f, 3600.0f);
        rep.turn = r.Bool("turn", true);
        return rep;
    }

    // --- models ---
    std::vector<PartDesign> ReadParts(const Reader& parent, const std::string& key, bool slots,
                                      bool required = false) {
        std::vector<PartDesign> out;
        for (const Reader& r : parent.Array(key, required)) ReadPart(r, slots, out);
        return out;
    }

    void ReadPart(const Reader& r, bool slots, std::vector<PartDesign>& out) {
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

    ObstacleDesign ReadObstacle(const Reader& r) {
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

    ParticleDesign ReadParticle(const Reader& r) {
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

    TrailDesign ReadTrail(const Reader& r) {
        r.AllowOnly({"time", "width", "color", "position"});
        TrailDesign t;
        t.time = r.Float("time", 0.4f, 0.01f, 60.0f);
        t.width = r.Float("width", 0.25f, 0.0f, 100.0f);
        t.color = r.Color("color", glm::vec4(1.0f, 1.0f, 1.0f, 0.6f));
        t.position = r.Vec3("position", glm::vec3(0.0f));
        return t;
    }

    // --- animators ---
    /// Reports a mistake of the animator reader or compiler ("clips[0].events[1].time: must be a
    /// number") below `key`.
    static void FailInside(const Reader& parent, const std::string& key, const std::string& error) {
        const std::size_t colon = error.find(": ");
        if (colon == std::string::npos)
            parent.Fail(key, error);
        else
            parent.Fail(key + (error[0] == '[' ? "" : ".") + error.substr(0, colon), error.substr(colon + 2));
    }

    /// The controller under `key`, compiled; every track must animate a part of `names`.
    std::shared_ptr<const platform::AnimatorGraph> ReadAnimator(const Reader& parent, const std::string& key,
                                                                bool required,
                                                                const std::set<std::string>& names) {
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
                    parent.Fail(
                        key + ".clips[" + std::to_string(c) + "].tracks[" + std::to_string(t) + "].path",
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
    static void RequireEvent(const Reader& parent, const std::string& key,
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

    // --- the guest ---
    FigureDesign ReadFigure(const Reader& r) {
        r.AllowOnly({"parts", "skin", "hatMount"});
        FigureDesign f;
        f.parts = ReadParts(r, "parts", false, true);
        f.skin = r.String("skin");
        f.hatMount = r.String("hatMount");
        if (!f.skin.empty()) {
            const PartDesign* skin = FindPart(f.parts, f.skin);
            if (!skin)
                r.Fail("skin", "names no part called " + Quoted(f.skin) + " of this figure");
            else if (!skin->mesh)
                r.Fail("skin", "the part " + Quoted(f.skin) + " has no mesh to wear the level material");
        }
        if (!f.hatMount.empty() && !FindPart(f.parts, f.hatMount))
            r.Fail("hatMount", "names no part called " + Quoted(f.hatMount) + " of this figure");
        return f;
    }

    void ReadGuest(const Reader& r, std::optional<int> guestLayer) {
        r.AllowOnly({"speed", "stoppingDistance", "angularSpeed", "rayDistance", "rayPoint", "rayLayers",
                     "collider", "moneyPoint", "figure", "hats", "usePlayerColorForHat", "happyEmoji",
                     "sadEmoji", "delayBetweenPlaySadEmoji", "trail", "animator", "rider"});
        GuestDesign& g = _out.guest;
        g.layer = guestLayer.value_or(0);
        g.speed = r.Float("speed", std::nullopt, 0.1f, 50.0f);
        g.stoppingDistance = r.Float("stoppingDistance", std::nullopt, 0.0f, 10.0f);
        g.angularSpeed = r.Float("angularSpeed", 540.0f, 0.0f, 100000.0f);
        g.rayDistance = r.Float("rayDistance", std::nullopt, 0.01f, 20.0f);
        g.rayPoint = r.Vec3("rayPoint");
        g.rayLayers = 0;
        for (const Reader& l : r.Array("rayLayers")) {
            if (!l.Value().is_string()) {
                l.Fail("must be the name of a layer");
                continue;
            }
            const std::string name = l.Value().get<std::string>();
            if (auto layer = FindLayer(name))
                g.rayLayers |= platform::LayerBit(*layer);
            else
                l.Fail("names no layer called " + Quoted(name) + " in layers");
        }
        // The queue forms only if the rays see the guests' own colliders.
        if (guestLayer && !(g.rayLayers & platform::LayerBit(*guestLayer)))
            r.Fail("rayLayers", "must include the guest layer, or guests never queue behind each other");
        Reader collider = r.Member("collider");
        collider.AllowOnly({"radius", "height"});
        g.colliderRadius = collider.Float("radius", std::nullopt, 0.01f, 10.0f);
        g.colliderHeight = collider.Float("height", std::nullopt, 0.01f, 20.0f);
        g.moneyPoint = r.Vec3("moneyPoint");
        g.figure = ReadFigure(r.Member("figure"));
        if (g.figure.skin.empty() && r.Member("figure").IsObject())
            r.Member("figure").Fail("skin", "is missing");
        g.hats = ReadParts(r, "hats", false);
        if (!g.hats.empty() && g.figure.hatMount.empty())
            r.Fail("figure.hatMount", "is needed to put the hats on");
        g.usePlayerColorForHat = r.Bool("usePlayerColorForHat", false);
        for (const Reader& e : r.Array("happyEmoji")) g.happyEmoji.push_back(ReadParticle(e));
        // The happy routine picks one at random after every ride, without looking whether there is any.
        if (g.happyEmoji.empty() && r.Has("happyEmoji"))
            r.Fail("happyEmoji", "at least 1 effect is needed");
        for (const Reader& e : r.Array("sadEmoji", false)) g.sadEmoji.push_back(ReadParticle(e));
        g.delayBetweenPlaySadEmoji = r.Float("delayBetweenPlaySadEmoji", std::nullopt, 0.0f, 3600.0f);
        g.trail = ReadTrail(r.Member("trail"));

        std::set<std::string> names;
        CollectNames(g.figure.parts, names);
        g.animator = ReadAnimator(r, "animator", true, names);
        for (const char* trigger : {"Walk", "Idle"}) {
            if (g.animator && g.animator->FindTrigger(trigger) < 0)
                r.Fail("animator", "a trigger named " + Quoted(trigger) + " is needed");
        }
        g.rider = ReadFigure(r.Member("rider"));
        if (g.rider.skin.empty() && r.Member("rider").IsObject())
            r.Member("rider").Fail("skin", "is missing");
        if (!g.hats.empty() && g.rider.hatMount.empty() && r.Member("rider").IsObject())
            r.Fail("rider.hatMount", "is needed to put the hats on");
    }

    // --- shared models ---
    void ReadToilet(const Reader& r) {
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
    ArrivalModel ReadArrival(const Reader& r, const std::vector<std::string>& events) {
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
            for (const std::string& event : events)
                RequireEvent(r, "animator", m.animator.get(), "Fly", event);
        return m;
    }

    // --- a park ---
    ParkDesign ReadPark(const Reader& r) {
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
                a.Fail("_index",
                       std::to_string(attraction.index) + " is used by two attractions of this park");
            park.attractions.push_back(std::move(attraction));
        }
        const int count = static_cast<int>(park.attractions.size());
        if (count == 0 && r.Has("attractions"))
            r.Fail("attractions", "at least 1 attraction is needed");
        park.MaxAttractionCount =
            r.Int("MaxAttractionCount", std::max(count - 1, 0), 0, std::max(count - 1, 0));

        park.MaxGuests = r.Int("MaxGuests", 5000, 1, 100'000);

        CheckReachable(r, park);
        return park;
    }

    CameraDesign ReadCamera(const Reader& r) {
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

    BusDesign ReadBus(const Reader& r) {
        r.AllowOnly({"position", "rotation", "lookAt", "spawnPoint", "delayBetweenShowNewGuest", "parts",
                     "animator"});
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

    SeatModel ReadSeatModel(const Reader& r, const std::string& kind) {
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

    AttractionDesign ReadAttraction(const Reader& r) {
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

    // --- places guests must reach ---
    static glm::vec3 InPark(const PointDesign& owner, glm::vec3 local) {
        return owner.position + owner.rotation * local;
    }

    static bool Inside(const AttractionDesign& a, glm::vec3 world) {
        glm::vec3 local = glm::inverse(a.place.rotation) * (world - a.place.position) - a.footprint.center;
        if (a.footprint.shape == platform::NavObstacleShape::Cylinder)
            return local.x * local.x + local.z * local.z < a.footprint.radius * a.footprint.radius;
        return std::abs(local.x) < a.footprint.size.x * 0.5f && std::abs(local.z) < a.footprint.size.z * 0.5f;
    }

    /// Every point a guest walks to or starts from must lie on the ground and outside every attraction,
    /// or the guest stands still forever.
    void CheckReachable(const Reader& r, const ParkDesign& park) {
        const glm::vec2 half = park.groundSize * 0.5f;
        auto check = [&](const std::string& where, glm::vec3 world) {
            if (std::abs(world.x - park.groundCenter.x) > half.x ||
                std::abs(world.z - park.groundCenter.z) > half.y) {
                r.Fail(where, "lies off the walkable ground");
                return;
            }
            for (const AttractionDesign& other : park.attractions) {
                if (Inside(other, world)) {
                    r.Fail(where, "lies inside the footprint of " + Quoted(other.name) +
                                      ", where no guest can walk");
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
            check(at + "balloon",
                  balloon + (a.place.rotation * a.balloon.rotation) * _out.balloon.spawnPoint);
        }
    }

    ParkContent& _out;
    std::map<std::string, platform::Material> _palette;
};

}  // namespace

void ReadParkFile(const Reader& root, ParkContent& out) {
    ParkFileReader(out).Read(root);
}

}  // namespace content
