/*
 * Turns one park's design into a tree of scene objects under a given root and wires the game
 * components on them together. LevelBuilder::Build makes the shared hats and the seat burst first,
 * because seats and the guest template refer to them; then come the park with its rides and bus,
 * the camera rig, and last the guest template and the spawner. The builders typically make an
 * object and its parts, fill a component still held by a unique_ptr, then hand it to the object.
 * Designs name special parts by string, which are looked up in a map filled while the parts are
 * built.
 */
#include "content/ParkBuilder.h"

#include <algorithm>
#include <map>
#include <memory>
#include <set>

#include "content/PartBuilder.h"
#include "game/arrivals/Baloon.h"
#include "game/arrivals/BaloonAnimator.h"
#include "game/arrivals/Bus.h"
#include "game/arrivals/BusAnimator.h"
#include "game/arrivals/Parachute.h"
#include "game/arrivals/ParachuteAnimator.h"
#include "game/guests/AttractionGuest.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestAnimator.h"
#include "game/guests/GuestSpawner.h"
#include "game/guests/RagdollGuest.h"
#include "game/merge/Cell.h"
#include "game/merge/Merge.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "game/park/CameraMovement.h"
#include "game/park/Exit.h"
#include "game/park/Toilet.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGround.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"

namespace content {

namespace {

using platform::Ref;
using platform::SceneObject;
using platform::World;

// Hands the component to the object and returns it under its own type. The caller's unique_ptr is
// empty afterwards, so later wiring must go through the returned reference.
template <class T>
T& Add(SceneObject& object, std::unique_ptr<T> component) {
    return static_cast<T&>(object.AddComponent(std::move(component)));
}

// Wraps a bare position for BuildPoint; the other fields of the point keep their defaults.
PointDesign At(glm::vec3 position) {
    PointDesign p;
    p.position = position;
    return p;
}

/// Names an animator's clips reach (every step of every track's path): parts by those names stay objects.
void AddClipPaths(const platform::AnimatorGraph* graph, std::set<std::string, std::less<>>& names) {
    if (!graph)
        return;
    for (const platform::AnimatorGraph::Clip& clip : graph->Clips()) {
        for (const platform::AnimationTrack& track : clip.tracks) {
            // Splits the path at each slash. For "Body/Arm", end is 4 and "Body" is added, begin
            // becomes 5, no further slash is found so end is 8, "Arm" is added, and begin 9 ends
            // the loop. An empty path passes once and adds an empty name.
            std::size_t begin = 0;
            while (begin <= track.path.size()) {
                std::size_t end = track.path.find('/', begin);
                if (end == std::string::npos)
                    end = track.path.size();
                names.emplace(track.path.substr(begin, end - begin));
                begin = end + 1;
            }
        }
    }
}

/// A figure's parts under `parent`, with the part that wears the level material and the part the worn hat
/// is made on. Parts that only show a mesh are drawn by the part they sit on, unless `animator` moves
/// them or the figure names them.
struct BuiltFigure {
    // Both pointers stay null when the figure has no part of the given name, so callers must allow
    // for a figure without a skin or a hat mount.
    platform::MeshRenderer* skin = nullptr;
    SceneObject* hatMount = nullptr;
};

BuiltFigure BuildFigure(World& world, SceneObject& parent, const FigureDesign& figure,
                        const platform::AnimatorGraph* animator) {
    BuiltFigure built;
    // The skin and hat mount names go in beside the clip names because both parts are looked up
    // after building. A part merged into its parent would have no object of its own to find.
    std::set<std::string, std::less<>> keep{figure.skin, figure.hatMount};
    AddClipPaths(animator, keep);
    std::map<std::string, SceneObject*> named;
    BuildParts(world, parent, figure.parts, nullptr, {nullptr, &named, &keep});
    if (auto it = named.find(figure.skin); it != named.end())
        built.skin = it->second->GetComponent<platform::MeshRenderer>();
    if (auto mount = named.find(figure.hatMount); mount != named.end())
        built.hatMount = mount->second;
    return built;
}

/// The hats as shared descriptions on a shelf of their own, hidden: the walking guests and the seated
/// figures make only the one they wear, instead of each carrying every hat's parts hidden on its head.
std::vector<Ref<SceneObject>> BuildHatShelf(World& world, SceneObject& root,
                                            const std::vector<PartDesign>& hats) {
    SceneObject& shelf = world.CreateObject("GuestHats", &root);
    shelf.SetActive(false);
    const std::set<std::string, std::less<>> keep;  // nothing reads a hat's parts by name
    std::vector<Ref<SceneObject>> descriptions;
    for (const PartDesign& hat : hats) {
        SceneObject& h = BuildPart(world, shelf, hat, nullptr, {nullptr, nullptr, &keep});
        h.SetActive(false);
        descriptions.emplace_back(&h);
    }
    // The order is that of the design's hats, so an index means the same hat for the walking
    // guests and for the riders.
    return descriptions;
}

/// Emoji effects at one spot share one object: an effect reads only its object's position.
void BuildEmoji(World& world, SceneObject& parent, const std::vector<ParticleDesign>& effects,
                std::vector<std::pair<glm::vec3, SceneObject*>>& spots,
                std::vector<Ref<platform::ParticleEffect>>& out) {
    for (const ParticleDesign& e : effects) {
        // Positions must match exactly to share an object. The first effect at a spot creates the
        // object; a later one at the same position is added to it as a further component. The list
        // of spots belongs to the caller, so sharing can reach across several calls.
        auto spot =
            std::find_if(spots.begin(), spots.end(),
                         [&](const std::pair<glm::vec3, SceneObject*>& s) { return s.first == e.position; });
        if (spot == spots.end()) {
            out.emplace_back(&BuildParticle(world, parent, e));
            spots.emplace_back(e.position, &out.back()->Object());
        } else {
            out.emplace_back(&spot->second->AddComponent<platform::ParticleEffect>(e.emission));
        }
    }
}

// Builds the guest that the spawner copies. The bone hangs under the guest, the view under the
// bone and the figure under the view; the ray point, money point, emoji and trail hang on the
// guest itself, so hiding the view does not switch them off.
SceneObject& BuildGuestTemplate(World& world, SceneObject& root, const GuestDesign& g,
                                const std::vector<Ref<SceneObject>>& hats) {
    // Inactive itself: the spawner's copies are woken one by one; the template never walks.
    SceneObject& o = world.CreateObject("GuestTemplate", &root);
    o.SetActive(false);
    o.SetLayer(g.layer);
    auto& agent = o.AddComponent<platform::NavAgent>();
    agent.SetSpeed(g.speed);
    agent.SetStoppingDistance(g.stoppingDistance);
    agent.SetAngularSpeed(g.angularSpeed);
    // The capsule is centred half its height above the guest's origin so that it stands on the
    // feet: a height of 1.8 puts the centre at 0.9.
    auto& collider = o.AddComponent<platform::Collider>(
        platform::ColliderShape::Capsule(g.colliderRadius, g.colliderHeight),
        glm::vec3(0.0f, g.colliderHeight * 0.5f, 0.0f));
    auto& animator = o.AddComponent<platform::Animator>(g.animator);
    auto& guestAnimator = o.AddComponent<game::GuestAnimator>();

    // The main bone hangs straight under the guest and carries the view, so that the body it lends to a
    // merge comes back to the same place and hiding the view still hides it.
    SceneObject& bone = world.CreateObject("MainBone", &o);
    auto ragdoll = std::make_unique<game::RagdollGuest>();
    ragdoll->_mainBone = Ref<SceneObject>(&bone);
    o.AddComponent(std::move(ragdoll));
    SceneObject& view = world.CreateObject("View", &bone);
    BuiltFigure figure = BuildFigure(world, view, g.figure, g.animator.get());
    // A crowd is mostly out of view (or on the bus, riding, hidden): only the figures the camera can see
    // are posed. The ball holds a standing figure, hat included, around the guest's feet.
    constexpr float FigureCullRadius = 2.5f;  // [Units: m]
    animator.SetCulling(&view, FigureCullRadius);

    auto guest = std::make_unique<game::Guest>();
    guest->_view = Ref<SceneObject>(&view);
    guest->_collider = Ref<platform::Collider>(&collider);
    guest->_guestAnimator = Ref<game::GuestAnimator>(&guestAnimator);
    guest->_rayPoint = Ref<SceneObject>(&BuildPoint(world, o, "RayPoint", At(g.rayPoint)));
    guest->_rayDistance = g.rayDistance;
    guest->_layerGuest = g.rayLayers;
    guest->_moneyPoint = Ref<SceneObject>(&BuildPoint(world, o, "MoneyPoint", At(g.moneyPoint)));
    guest->_skin = Ref<platform::MeshRenderer>(figure.skin);
    // The hats and their mount are set together or not at all, so a figure without a mount also
    // has no hats to choose from.
    if (figure.hatMount) {
        guest->_hats = hats;
        guest->_hatMount = Ref<SceneObject>(figure.hatMount);
    }
    guest->_usePlayerColorForHat = g.usePlayerColorForHat;
    // One list serves both calls, so a sad effect at the same position as a happy one goes on the
    // happy one's object.
    std::vector<std::pair<glm::vec3, SceneObject*>> emojiSpots;
    BuildEmoji(world, o, g.happyEmoji, emojiSpots, guest->_happyEmoji);
    BuildEmoji(world, o, g.sadEmoji, emojiSpots, guest->_sadEmoji);
    guest->_delayBetweenPlaySadEmoji = g.delayBetweenPlaySadEmoji;
    SceneObject& trail = BuildTrail(world, o, g.trail).Object();
    trail.SetActive(false);
    guest->_trail = Ref<SceneObject>(&trail);
    // The guest pointer is empty after this move, so its fields have to be filled above.
    o.AddComponent(std::move(guest));
    return o;
}

/// The seated figure of a seat, hidden until a guest rides; it makes the hat the rider wears, by index,
/// from the descriptions the walking guests share.
game::AttractionGuest* BuildRider(World& world, SceneObject& parent, const GuestDesign& g,
                                  const SeatModel& seat, const std::vector<Ref<SceneObject>>& hats,
                                  const platform::AnimatorGraph* rideAnimator) {
    // The seat gives the rider's place and scale. The figure is built with the ride's animator
    // rather than the guest's, so the parts that the ride's clips name are kept as objects. The
    // animator may be null, and then only the skin and hat mount names are kept.
    SceneObject& o = BuildPoint(world, parent, "Rider", seat.rider);
    o.GetTransform().SetLocalScale(glm::vec3(seat.riderScale));
    BuiltFigure figure = BuildFigure(world, o, g.rider, rideAnimator);
    auto rider = std::make_unique<game::AttractionGuest>();
    rider->_skin = Ref<platform::MeshRenderer>(figure.skin);
    if (figure.hatMount) {
        rider->_hats = hats;
        rider->_hatMount = Ref<SceneObject>(figure.hatMount);
    }
    auto& added = Add(o, std::move(rider));
    o.SetActive(false);
    return &added;
}

// Holds what the builders of one level share. The world and content are references and must
// outlive the build. Build must fill `hats` and `burst` before the first attraction is made,
// because BuildCell passes both on to each seat.
struct LevelBuilder {
    World& world;
    const ParkContent& content;
    // Stays null when the content has no seat burst, and the cells then get an empty reference.
    SceneObject* burst = nullptr;
    std::vector<Ref<SceneObject>> hats{};  // the shared hat descriptions

    // Builds seat `i` of the attraction, which must be less than a.seats.size(). What the seat
    // shows, with its rider and trail, hangs under the bone rather than on the seat object, so
    // moving the bone moves all of it together while the seat keeps its place.
    game::Cell* BuildCell(SceneObject& parent, const AttractionDesign& a, std::size_t i) {
        const SeatModel& seat = a.seat;
        SceneObject& c = BuildPoint(world, parent, "Seat " + std::to_string(i + 1), a.seats[i]);
        auto cell = std::make_unique<game::Cell>();
        SceneObject& bone = world.CreateObject("MainBone", &c);
        cell->_parent = Ref<SceneObject>(&c);
        cell->_mainBone = Ref<SceneObject>(&bone);

        std::vector<platform::MeshRenderer*> fixed;
        // BuildParts collects the renderers it makes into `fixed`, so the cell can switch these
        // meshes one by one while their objects stay active.
        BuildParts(world, bone, seat.fixed, nullptr, {&fixed, nullptr});
        for (platform::MeshRenderer* r : fixed) {
            r->SetEnabled(false);  // a seat not bought shows nothing
            cell->_meshList.emplace_back(r);
        }
        // Each level gets a complete view of its own: the common model with that level's
        // materials, plus its extra parts. They are added in order, so position n in _cellViewList
        // is level n of the design, and all start hidden.
        for (std::size_t level = 0; level < seat.levels.size(); ++level) {
            SceneObject& view = world.CreateObject("Level " + std::to_string(level), &bone);
            BuildParts(world, view, seat.model, &seat.levels[level].slots);
            BuildParts(world, view, seat.levels[level].extra);
            view.SetActive(false);
            cell->_cellViewList.emplace_back(&view);
        }
        cell->_attractionGuest =
            Ref<game::AttractionGuest>(BuildRider(world, bone, content.guest, seat, hats, a.animator.get()));
        if (seat.trail) {
            SceneObject& trail = BuildTrail(world, bone, *seat.trail).Object();
            trail.SetActive(false);
            cell->_trail = Ref<SceneObject>(&trail);
        }
        cell->_isTrain = seat.isTrain;
        cell->_isShip = seat.isShip;
        cell->_newParticle = Ref<SceneObject>(burst);
        return &Add(c, std::move(cell));
    }

    // The door's animator sits on the object that holds the parts, and the toilet component refers
    // to it. The spawn point is relative to the toilet, so it turns and moves with the place given
    // for it.
    game::Toilet* BuildToilet(SceneObject& parent, const PointDesign& place) {
        SceneObject& o = BuildPoint(world, parent, "Toilet", place);
        BuildParts(world, o, content.toilet.parts);
        auto& door = o.AddComponent<platform::Animator>(content.toilet.animator);
        auto toilet = std::make_unique<game::Toilet>();
        toilet->_spawnpPoint =
            Ref<SceneObject>(&BuildPoint(world, o, "SpawnPoint", At(content.toilet.spawnPoint)));
        toilet->_animator = Ref<platform::Animator>(&door);
        return &Add(o, std::move(toilet));
    }

    /// A parachute or balloon: its look, the animator playing "Fly", the spawn point and the carrying
    /// node (under the part the clip moves, so the guest rides along).
    struct BuiltArrival {
        SceneObject* object = nullptr;
        platform::Animator* animator = nullptr;
        SceneObject* spawnPoint = nullptr;
        SceneObject* guestParent = nullptr;
        std::vector<platform::MeshRenderer*> renderers;
    };

    // Shared by the parachute and the balloon, which differ only in name, place and model here. It
    // adds no game component; the caller does that with the returned pointers, which the world's
    // objects own.
    BuiltArrival BuildArrival(SceneObject& parent, const char* name, const PointDesign& place,
                              const ArrivalModel& m) {
        BuiltArrival built;
        SceneObject& o = BuildPoint(world, parent, name, place);
        built.object = &o;
        built.spawnPoint = &BuildPoint(world, o, "SpawnPoint", At(m.spawnPoint));
        std::map<std::string, SceneObject*> named;
        BuildParts(world, o, m.parts, nullptr, {&built.renderers, &named});
        // The arrival's own object is the fallback: if the model names no carrier, or one that is
        // not among its parts, the guest hangs there and does not follow the motion of a single
        // part.
        SceneObject* carrier = &o;
        if (auto it = named.find(m.carrier); it != named.end())
            carrier = it->second;
        built.guestParent = &BuildPoint(world, *carrier, "GuestParent", At(m.guestParent));
        built.animator = &o.AddComponent<platform::Animator>(m.animator);
        return built;
    }

    /// The parachute shows only while it carries a guest.
    game::Parachute* BuildParachute(SceneObject& parent, const PointDesign& place) {
        BuiltArrival built = BuildArrival(parent, "Parachute", place, content.parachute);
        auto parachute = std::make_unique<game::Parachute>();
        parachute->_spawnPoint = Ref<SceneObject>(built.spawnPoint);
        parachute->_guestParent = Ref<SceneObject>(built.guestParent);
        // The vehicle and its animator glue refer to each other. The vehicle is added first so
        // that the glue can point to it, and the link back is set once the glue has been added in
        // turn.
        game::Parachute& vehicle = Add(*built.object, std::move(parachute));
        auto glue = std::make_unique<game::ParachuteAnimator>();
        glue->_animator = Ref<platform::Animator>(built.animator);
        glue->_parachute = Ref<game::Parachute>(&vehicle);
        vehicle._parachuteAnimator = Ref<game::ParachuteAnimator>(&Add(*built.object, std::move(glue)));
        built.object->SetActive(false);
        return &vehicle;
    }

    /// The balloon's object stays; its look is switched on and off by its flight.
    game::Baloon* BuildBaloon(SceneObject& parent, const PointDesign& place) {
        BuiltArrival built = BuildArrival(parent, "Baloon", place, content.balloon);
        auto baloon = std::make_unique<game::Baloon>();
        baloon->_spawnPoint = Ref<SceneObject>(built.spawnPoint);
        baloon->_guestParent = Ref<SceneObject>(built.guestParent);
        game::Baloon& vehicle = Add(*built.object, std::move(baloon));
        auto glue = std::make_unique<game::BaloonAnimator>();
        glue->_animator = Ref<platform::Animator>(built.animator);
        // The renderers are switched off rather than the object, which stays active together with
        // its components. The glue receives the same list, so it can show exactly these meshes
        // again.
        for (platform::MeshRenderer* r : built.renderers) {
            r->SetEnabled(false);
            glue->_ballon.emplace_back(r);
        }
        vehicle._baloonAnimator = Ref<game::BaloonAnimator>(&Add(*built.object, std::move(glue)));
        return &vehicle;
    }

    // Builds one ride with its seats, points, exit, toilet and arrivals under one object, which is
    // left inactive at the end. `views` must not be null and must lie outside that object, since
    // the camera point is made there.
    game::Attraction* BuildAttraction(SceneObject& parkObject, SceneObject* views,
                                      const AttractionDesign& a) {
        SceneObject& o = BuildPoint(world, parkObject, a.name, a.place);
        AddObstacle(o, a.footprint);
        // The ride's solid on its own layer, so that rays asking for guests never stop at a ride.
        SceneObject& solid = world.CreateObject("Footprint", &o);
        solid.SetLayer(content.rideLayer);
        // The design's centre lies on the ground, so each shape is raised by half its height. A
        // box of size (4, 3, 6) gets half extents (2, 1.5, 3) and a centre 1.5 higher.
        const ObstacleDesign& f = a.footprint;
        if (f.shape == platform::NavObstacleShape::Cylinder)
            solid.AddComponent<platform::Collider>(platform::ColliderShape::Capsule(f.radius, f.height),
                                                   f.center + glm::vec3(0.0f, f.height * 0.5f, 0.0f));
        else
            solid.AddComponent<platform::Collider>(platform::ColliderShape::Box(f.size * 0.5f),
                                                   f.center + glm::vec3(0.0f, f.size.y * 0.5f, 0.0f));

        std::map<std::string, SceneObject*> named;
        BuildParts(world, o, a.parts, nullptr, {nullptr, &named});
        // Seats hang on the named part so that they move with it; without such a part they hang on
        // the attraction itself.
        SceneObject* seatParent = &o;
        if (auto it = named.find(a.seatParent); it != named.end())
            seatParent = it->second;

        auto attraction = std::make_unique<game::Attraction>();
        attraction->_index = a.index;
        attraction->_waitTime = a.waitTime;
        attraction->maxCellLevel = a.maxCellLevel;
        // Cells are added in the order of the design's seats, so a seat's position in the design
        // is also its index in _cellsList.
        for (std::size_t i = 0; i < a.seats.size(); ++i)
            attraction->_cellsList.emplace_back(BuildCell(*seatParent, a, i));
        // A ride without an animator in its design simply gets no Animator component.
        if (a.animator)
            o.AddComponent<platform::Animator>(a.animator);

        attraction->_pointAttractionEnter =
            Ref<SceneObject>(&BuildPoint(world, o, "Entrance", At(a.entrance)));
        attraction->_pointAttractionExit = Ref<SceneObject>(&BuildPoint(world, o, "RideExit", a.exitPoint));
        // The camera point hangs outside the attraction: the player may look at a ride not yet bought,
        // whose object is asleep, and a camera under it would sleep too.
        SceneObject& view = BuildPoint(world, *views, a.name, a.place);
        attraction->_cameraPoint = Ref<SceneObject>(&BuildPoint(world, view, "CameraPoint", a.cameraPoint));
        SceneObject& exitObject = world.CreateObject("Exit", &o);
        auto exit = std::make_unique<game::Exit>();
        exit->_exitPoint = Ref<SceneObject>(&BuildPoint(world, exitObject, "ExitPoint", At(a.exit)));
        attraction->_exit = Ref<game::Exit>(&Add(exitObject, std::move(exit)));
        attraction->_toilet = Ref<game::Toilet>(BuildToilet(o, a.toilet));
        attraction->_parachute = Ref<game::Parachute>(BuildParachute(o, a.parachute));
        attraction->_baloon = Ref<game::Baloon>(BuildBaloon(o, a.balloon));

        auto& added = Add(o, std::move(attraction));
        o.SetActive(false);
        return &added;
    }

    // Wired like the arrivals: the bus is added first, then the glue that points to it, and then
    // the link back from the bus. The bus object is left active.
    game::Bus* BuildBus(SceneObject& parent, const BusDesign& d) {
        SceneObject& o = BuildPoint(world, parent, "Bus", d.place);
        BuildParts(world, o, d.parts);
        auto& animator = o.AddComponent<platform::Animator>(d.animator);
        auto bus = std::make_unique<game::Bus>();
        bus->_spawnpPoint = Ref<SceneObject>(&BuildPoint(world, o, "SpawnPoint", At(d.spawnPoint)));
        bus->_delayBetweenShowNewGuest = d.delayBetweenShowNewGuest;
        game::Bus& busRef = Add(o, std::move(bus));
        auto glue = std::make_unique<game::BusAnimator>();
        glue->_bus = Ref<game::Bus>(&busRef);
        glue->_animator = Ref<platform::Animator>(&animator);
        busRef._busAnimator = Ref<game::BusAnimator>(&Add(o, std::move(glue)));
        return &busRef;
    }

    void BuildCameraRig(SceneObject& root, const ParkDesign& park) {
        SceneObject& rig = world.CreateObject("CameraRig", &root);
        // Where the park will frame its first attraction, so the view is right before the first frame.
        if (!park.attractions.empty()) {
            // The camera point is relative to the ride, so it is turned by the ride's rotation and
            // then moved by its position. With the ride at (10, 0, 0) turned 90 degrees about y, a
            // point at (0, 5, -8) turns to (-8, 5, 0) and the rig stands at (2, 5, 0).
            const AttractionDesign& a = park.attractions.front();
            Place(rig, {a.place.position + a.place.rotation * a.cameraPoint.position,
                        a.place.rotation * a.cameraPoint.rotation});
        }
        auto& camera = rig.AddComponent<platform::Camera>();
        camera.SetFieldOfView(park.camera.fieldOfView);
        camera.SetClipPlanes(park.camera.nearClip, park.camera.farClip);
        auto movement = std::make_unique<game::CameraMovement>();
        movement->_forMergePoint =
            Ref<SceneObject>(&BuildPoint(world, rig, "ForMergePoint", park.camera.forMergePoint));
        movement->_startMergePoint =
            Ref<SceneObject>(&BuildPoint(world, rig, "StartMergePoint", park.camera.startMergePoint));
        rig.AddComponent(std::move(movement));
        BuildMerge(rig, park.camera);
    }

    /// The merge controller's object hangs under the rig beside the start point, so the show travels
    /// with the camera; its points hold the participants.
    void BuildMerge(SceneObject& rig, const CameraDesign& camera) {
        // Only the start point's position is used, not its rotation, so the merge points are
        // offsets from there along the rig's own axes.
        SceneObject& o = BuildPoint(world, rig, "Merge", At(camera.startMergePoint.position));
        auto merge = std::make_unique<game::Merge>();
        for (std::size_t i = 0; i < camera.mergePoints.size(); ++i)
            merge->_points.emplace_back(
                &BuildPoint(world, o, "MergePoint " + std::to_string(i + 1), At(camera.mergePoints[i])));
        // Without a burst in the design the merge keeps an empty particle reference.
        if (camera.mergeBurst)
            merge->_particle = Ref<platform::ParticleEffect>(&BuildParticle(world, o, *camera.mergeBurst));
        o.AddComponent(std::move(merge));
    }

    // The order matters: hats and burst come before the attractions, whose seats copy references
    // to them, and the hats also before the guest template. A hat list filled later would not
    // reach components already built.
    void Build(SceneObject& root, const ParkDesign& park) {
        hats = BuildHatShelf(world, root, content.guest.hats);
        if (content.seatBurst) {
            // The burst object is kept inactive, and the seats all refer to this single one.
            SceneObject& b = world.CreateObject("SeatBurst", &root);
            b.SetActive(false);
            b.AddComponent<platform::ParticleEffect>(content.seatBurst->emission);
            burst = &b;
        }

        SceneObject& parkObject = world.CreateObject("Park", &root);
        SceneObject& ground = BuildPoint(world, parkObject, "Ground", At(park.groundCenter));
        ground.AddComponent<platform::NavGround>().Size = park.groundSize;
        // groundSize is two-dimensional, and its y is the depth along z: a size of (60, 40) gives
        // a plane of (60, 1, 40).
        auto& groundMesh = ground.AddComponent<platform::MeshRenderer>(
            platform::MeshKind::Plane, glm::vec3(park.groundSize.x, 1.0f, park.groundSize.y),
            park.groundMaterial);
        groundMesh.SetCastsShadow(false);
        BuildParts(world, world.CreateObject("Decor", &parkObject), park.decor);

        auto amusementPark = std::make_unique<game::AmusementPark>();
        // Created before the attractions because each one puts its camera point here. It lies
        // beside them under the park, so an inactive ride does not switch it off.
        SceneObject& views = world.CreateObject("Camera Points", &parkObject);
        for (const AttractionDesign& a : park.attractions)
            amusementPark->_attractionsList.emplace_back(BuildAttraction(parkObject, &views, a));
        // The park starts with the exit of its first attraction. In a park without attractions the
        // reference stays empty, and front() must not be called.
        if (!amusementPark->_attractionsList.empty())
            amusementPark->_exit = amusementPark->_attractionsList.front()->_exit;
        amusementPark->_bus = Ref<game::Bus>(BuildBus(parkObject, park.bus));
        amusementPark->MaxAttractionCount = park.MaxAttractionCount;
        parkObject.AddComponent(std::move(amusementPark));

        BuildCameraRig(root, park);

        // The spawner needs the finished template, so it comes last; it also gets the park's limit
        // on guests.
        SceneObject& guestTemplate = BuildGuestTemplate(world, root, content.guest, hats);
        auto spawner = std::make_unique<game::GuestSpawner>();
        spawner->_guestTemplate = Ref<SceneObject>(&guestTemplate);
        spawner->MaxGuests = park.MaxGuests;
        world.CreateObject("GuestSpawner", &root).AddComponent(std::move(spawner));
    }
};

}  // namespace

// The builder lives only for this call. What it creates belongs to the world and hangs under
// `root`, so nothing may keep a pointer to the builder itself.
void BuildLevelContent(World& world, SceneObject& root, const ParkContent& content, const ParkDesign& park) {
    LevelBuilder{world, content}.Build(root, park);
}

}  // namespace content
