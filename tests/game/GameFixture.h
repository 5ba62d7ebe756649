#pragma once
// A small park built in code for the game tests: design tables, a level template copied by the game
// manager as in play, a flat walkable ground, three box attractions with seats, points, exits and
// toilets, a bus with short clips, a guest template and the camera rig, on an in-memory store.
//
// Use: set stored values through Store() if the test needs a saved game, call Start(), then step with
// Frames(n) or StepUntil(condition, bound). The level copy's park, spawner and attractions are reached
// through Park(), Spawner(), AttractionAt(i).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "game/arrivals/Baloon.h"
#include "game/arrivals/BaloonAnimator.h"
#include "game/arrivals/Bus.h"
#include "game/arrivals/BusAnimator.h"
#include "game/arrivals/Parachute.h"
#include "game/arrivals/ParachuteAnimator.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/HudHooks.h"
#include "game/core/Level.h"
#include "game/core/LevelsContainer.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/core/UIManager.h"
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
#include "platform/anim/AnimatorGraph.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGround.h"
#include "platform/nav/NavObstacle.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/Trail.h"

namespace game::testing {

using platform::Ref;
using platform::SceneObject;

/// One frame at 60 Hz. [Units: s]
constexpr double kFrame = 1.0 / 60.0;
/// The physics layer of the guests' colliders.
constexpr int kGuestLayer = 8;

/// What the fixture park looks like; the defaults are what most tests need.
struct ParkDesign {
    /// Seats of each attraction; the number of entries is the number of attractions.
    std::vector<int> seats{3, 6, 3};
    /// Level views of every seat.
    int viewsPerSeat = 3;
    /// Designer _index of attraction i is indexBase + i, so seat keys differ from list positions.
    int indexBase = 10;
    /// [Units: s of game time]
    float waitTime = 1.0f;
    /// StartIncome of attraction i. [Units: coins]
    std::vector<int> incomes{5, 4, 7};
    /// Distance between neighbouring attractions along x; far enough that one camera point does not
    /// see the next attraction's exit. [Units: m]
    float spacing = 24.0f;
    /// Length of the bus's "Start" and "Finish" clips and of the toilet door's "Open". [Units: s]
    float clipLength = 0.5f;
    /// Length of the parachute's and the balloon's "Fly"; the guest is set down at its end. [Units: s]
    float flyLength = 1.5f;
    /// Gap between guests leaving the bus. [Units: s of game time]
    float busGap = 0.2f;
    /// Guest walking speed [m/s] and stopping distance [m].
    float guestSpeed = 4.0f;
    float stoppingDistance = 0.3f;
    float rayDistance = 0.8f;
    int guestLevels = 4;
    int startBalance = 0;
};

/// A materials per guest level, told apart by colour.
inline platform::Material LevelMaterial(int level) {
    platform::Material m;
    m.Name = "Guest Level " + std::to_string(level);
    m.Color = {0.1f * static_cast<float>(level), 0.5f, 1.0f - 0.1f * static_cast<float>(level), 1.0f};
    return m;
}

/// Compiles an animator controller; a mistake in a fixture graph fails the test that built it.
inline std::shared_ptr<const platform::AnimatorGraph> BuildGraph(const platform::AnimatorController& c) {
    std::string error;
    auto graph = platform::AnimatorGraph::Build(c, error);
    EXPECT_TRUE(graph) << error;
    return graph;
}

/// A graph with an empty default state "Idle" and, for each name, a state of that name playing a clip of
/// `length` seconds that ends with the event `events[i]`, then returns to "Idle".
inline std::shared_ptr<const platform::AnimatorGraph> OneShotGraph(const std::vector<std::string>& states,
                                                                   const std::vector<std::string>& events,
                                                                   float length) {
    platform::AnimatorController c;
    c.states.push_back({"Idle", "", 1.0f, "", {}});
    for (std::size_t i = 0; i < states.size(); ++i) {
        platform::AnimationClip clip;
        clip.name = states[i] + "Clip";
        clip.length = length;
        clip.events.push_back({length, events[i]});
        c.clips.push_back(clip);
        platform::AnimatorTransition back;
        back.to = "Idle";
        back.exitTime = 1.0f;
        c.states.push_back({states[i], clip.name, 1.0f, "", {back}});
    }
    c.defaultState = "Idle";
    return BuildGraph(c);
}

/// A single-guest vehicle's graph: an empty default state "Idle" and "Fly", a clip of `length` seconds
/// that fires "Show" at its start and "ShowGuest" and "Hide" at its end, then returns to "Idle".
inline std::shared_ptr<const platform::AnimatorGraph> FlyGraph(float length) {
    platform::AnimatorController c;
    c.states.push_back({"Idle", "", 1.0f, "", {}});
    platform::AnimationClip clip;
    clip.name = "FlyClip";
    clip.length = length;
    clip.events.push_back({0.0f, "Show"});
    clip.events.push_back({length, "ShowGuest"});
    clip.events.push_back({length, "Hide"});
    c.clips.push_back(clip);
    platform::AnimatorTransition back;
    back.to = "Idle";
    back.exitTime = 1.0f;
    c.states.push_back({"Fly", clip.name, 1.0f, "", {back}});
    c.defaultState = "Idle";
    return BuildGraph(c);
}

/// The guest figure's graph: "Idle" and "Walk", each entered by the trigger of its name from any state;
/// with `reenter`, also from its own state (consuming the trigger the guest sets on every frame of a
/// spell), else the trigger stays set while the figure is in that state, as in the shipped figure.
inline std::shared_ptr<const platform::AnimatorGraph> GuestGraph(bool reenter = true) {
    platform::AnimatorController c;
    c.states.push_back({"Idle", "", 1.0f, "", {}});
    c.states.push_back({"Walk", "", 1.0f, "", {}});
    for (const char* name : {"Idle", "Walk"}) {
        platform::AnimatorTransition t;
        t.to = name;
        t.trigger = name;
        t.canTransitionToSelf = reenter;
        c.anyState.push_back(t);
    }
    c.triggers = {"Idle", "Walk"};
    c.floats = {{"BlendPurchase", 0.0f}};
    c.defaultState = "Idle";
    return BuildGraph(c);
}

struct GameFixture : ::testing::Test {
    platform::World world;
    ParkDesign design;

    // The scene (outside the level).
    SceneObject* scene = nullptr;
    GameData* data = nullptr;
    GameManager* manager = nullptr;
    CameraMovement* rig = nullptr;
    platform::Camera* camera = nullptr;
    // The level template (inactive); the copy made by the game manager is Level::Instance.
    Level* levelTemplate = nullptr;

    platform::PrefsStore& Store() { return Prefs(world); }
    HudHooks& Hooks() { return Hud(world); }

    // --- the level copy ---
    Level* LevelCopy() const { return Level::Instance; }
    AmusementPark* Park() const { return AmusementPark::Instance; }
    GuestSpawner* Spawner() const { return GuestSpawner::Instance; }
    game::Merge* MergeController() const { return game::Merge::Instance; }
    game::Bus* ParkBus() const { return Park() ? Park()->Bus() : nullptr; }
    Attraction* AttractionAt(int i) const {
        return Park() ? Park()->AttractionsList()[static_cast<std::size_t>(i)].Get() : nullptr;
    }
    game::Cell* CellAt(int attraction, int seat) const {
        return AttractionAt(attraction)->_cellsList[static_cast<std::size_t>(seat)].Get();
    }

    /// Builds the scene from `design`; the game manager makes the level copy at the first Step.
    void Build() {
        scene = &world.CreateObject("GameScene");
        scene->SetActive(false);

        auto tables = std::make_unique<GameData>();
        tables->StartBalance = design.startBalance;
        for (int l = 1; l <= design.guestLevels; ++l)
            tables->guestLevelsInfo.push_back(
                {GameData::GuestLevelTitle(l - 1), l, 10 * l, LevelMaterial(l)});
        for (std::size_t i = 0; i < design.seats.size(); ++i) {
            AttractionInfo info;
            info.title = GameData::AttractionTitle(i);
            info.StartIncome = i < design.incomes.size() ? design.incomes[i] : 1;
            info.PriceNextAttraction = 100 * static_cast<int>(i + 1);
            tables->AttractionsInfo.push_back(info);
        }
        data = static_cast<GameData*>(&world.CreateObject("GameData", scene).AddComponent(std::move(tables)));
        world.CreateObject("UIManager", scene).AddComponent<UIManager>();

        BuildCameraRig();

        SceneObject& containerObject = world.CreateObject("LevelsContainer", scene);
        SceneObject& templates = world.CreateObject("LevelTemplates", &containerObject);
        templates.SetActive(false);
        levelTemplate = BuildLevel(templates);
        auto container = std::make_unique<LevelsContainer>();
        container->_listLevels.emplace_back(levelTemplate);
        auto& containerRef =
            static_cast<LevelsContainer&>(containerObject.AddComponent(std::move(container)));

        auto gm = std::make_unique<GameManager>();
        gm->_levelsContainer = Ref<LevelsContainer>(&containerRef);
        gm->_delayBetweenSendLEvelStart = 1000.0f;
        manager =
            static_cast<GameManager*>(&world.CreateObject("GameManager", scene).AddComponent(std::move(gm)));
    }

    /// Builds (unless done) and wakes the scene, then steps the few frames of start-up: the game
    /// manager makes the level copy, the park opens its attractions, and the opened attractions load
    /// their seats. Returns with every opened attraction past its first frame.
    void Start() {
        if (!scene)
            Build();
        scene->SetActive(true);
        const bool started = StepUntil(
            [this] {
                if (!Park() || !Park()->HasStarted())
                    return false;
                for (const auto& a : Park()->AttractionsList())
                    if (a && a->Object().ActiveInHierarchy() && !a->HasStarted())
                        return false;
                return true;
            },
            10);
        ASSERT_TRUE(started) << "the fixture park did not start";
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Step(kFrame);
    }
    /// Steps until `done` holds, at most `maxFrames` frames; true when it held.
    bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done())
                return true;
            world.Step(kFrame);
        }
        return done();
    }
    void PressKey(platform::Key key) { world.GetInput().PressKey(key); }

    /// A guest copied from the template as the spawner copies one, of `level`, placed at `at` and held
    /// (hidden, not walking), in no vehicle and no list: for tests that hand it around themselves.
    Guest* MakeHeldGuest(int level = 1, glm::vec3 at = glm::vec3(0.0f)) {
        const SceneObject* original = Spawner()->_guestTemplate.Get();
        SceneObject& copy = world.Instantiate(*original, &LevelCopy()->Object());
        copy.GetTransform().SetPosition(at);
        copy.SetActive(true);
        Guest* guest = copy.GetComponent<Guest>();
        guest->UpdateBuyerByLevel(level, false);
        guest->Deactivate();
        return guest;
    }

    /// A held guest that has set out for `attraction` (so it knows the attraction it will ride, as a
    /// guest arriving at the entrance does) and was stopped again: for tests that put guests in a
    /// waiting list themselves, without their walking in the way.
    Guest* MakeArrivedGuest(int attraction = 0, int level = 1) {
        Guest* guest =
            MakeHeldGuest(level, AttractionAt(attraction)->PointAttractionEnter()->GetTransform().Position());
        guest->SetCurrentIndex(attraction);
        guest->Activate();
        guest->Deactivate();
        return guest;
    }

private:
    static void Place(SceneObject& o, glm::vec3 local) { o.GetTransform().SetLocalPosition(local); }
    SceneObject& Child(const std::string& name, SceneObject& parent, glm::vec3 local = glm::vec3(0.0f)) {
        SceneObject& o = world.CreateObject(name, &parent);
        Place(o, local);
        return o;
    }
    platform::MeshRenderer& Mesh(SceneObject& o, platform::MeshKind kind, glm::vec3 size, glm::vec4 color) {
        platform::Material m;
        m.Color = color;
        return o.AddComponent<platform::MeshRenderer>(kind, size, m);
    }

    void BuildCameraRig() {
        SceneObject& rigObject = Child("CameraRig", *scene);
        camera = &rigObject.AddComponent<platform::Camera>();
        auto movement = std::make_unique<CameraMovement>();
        movement->_forMergePoint = Ref<SceneObject>(&Child("ForMergePoint", rigObject, {0.0f, 0.0f, 6.0f}));
        movement->_startMergePoint =
            Ref<SceneObject>(&Child("StartMergePoint", rigObject, {0.0f, -2.0f, 4.0f}));
        rig = static_cast<CameraMovement*>(&rigObject.AddComponent(std::move(movement)));
    }

    Level* BuildLevel(SceneObject& holder) {
        SceneObject& root = world.CreateObject("Level", &holder);
        auto level = std::make_unique<Level>();
        level->_index = 0;
        auto* levelComponent = static_cast<Level*>(&root.AddComponent(std::move(level)));

        SceneObject& ground = Child("Ground", root, {design.spacing, 0.0f, 0.0f});
        ground.AddComponent<platform::NavGround>().Size = {design.spacing * 4.0f, 60.0f};

        // An inactive burst template the seats copy when they appear.
        SceneObject& burst = Child("SeatBurst", root);
        burst.SetActive(false);
        platform::ParticleEmission emission;
        emission.Kind = "burst";
        emission.BurstCount = 8;
        emission.Duration = 0.2f;
        emission.Lifetime = 0.5f;
        burst.AddComponent<platform::ParticleEffect>(emission);

        auto park = std::make_unique<AmusementPark>();
        park->MaxAttractionCount = static_cast<int>(design.seats.size());
        SceneObject& parkObject = Child("AmusementPark", root);
        for (std::size_t i = 0; i < design.seats.size(); ++i)
            park->_attractionsList.emplace_back(BuildAttraction(parkObject, static_cast<int>(i), burst));
        park->_exit = park->_attractionsList.front()->_exit;
        park->_bus = Ref<game::Bus>(BuildBus(root));
        parkObject.AddComponent(std::move(park));

        SceneObject& guestTemplate = BuildGuestTemplate(root);
        auto spawner = std::make_unique<GuestSpawner>();
        spawner->_guestTemplate = Ref<SceneObject>(&guestTemplate);
        Child("GuestSpawner", root).AddComponent(std::move(spawner));

        // The merge controller with three points in a row and its burst; it places itself on the rig's
        // start point at each show.
        SceneObject& mergeObject = Child("Merge", root, {0.0f, 30.0f, 0.0f});
        auto merge = std::make_unique<game::Merge>();
        const glm::vec3 points[] = {{-1.5f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.5f}};
        for (int p = 0; p < 3; ++p)
            merge->_points.emplace_back(&Child("MergePoint " + std::to_string(p), mergeObject, points[p]));
        merge->_particle = Ref<platform::ParticleEffect>(
            &Child("MergeBurst", mergeObject).AddComponent<platform::ParticleEffect>(emission));
        mergeObject.AddComponent(std::move(merge));
        return levelComponent;
    }

    Attraction* BuildAttraction(SceneObject& parkObject, int i, SceneObject& burst) {
        const float x = design.spacing * static_cast<float>(i);
        SceneObject& a = Child("Attraction " + std::to_string(i), parkObject, {x, 0.0f, 10.0f});
        auto attraction = std::make_unique<Attraction>();
        attraction->_index = design.indexBase + i;
        attraction->_waitTime = design.waitTime;

        SceneObject& body = Child("Body", a);
        auto& obstacle = body.AddComponent<platform::NavObstacle>();
        obstacle.Size = {4.0f, 3.0f, 4.0f};
        Mesh(body, platform::MeshKind::Box, {4.0f, 3.0f, 4.0f}, {0.9f, 0.3f, 0.3f, 1.0f});

        SceneObject& seats = Child("Seats", a, {0.0f, 3.0f, 0.0f});
        for (int s = 0; s < design.seats[static_cast<std::size_t>(i)]; ++s)
            attraction->_cellsList.emplace_back(BuildCell(seats, s, burst));

        attraction->_pointAttractionEnter = Ref<SceneObject>(&Child("Enter", a, {0.0f, 0.0f, -4.0f}));
        attraction->_pointAttractionExit = Ref<SceneObject>(&Child("RideExit", a, {3.5f, 0.0f, -3.5f}));
        // Outside the attraction's own object: that stays inactive until the attraction opens, and the
        // camera must be able to show an attraction not yet bought.
        SceneObject& cameraPoint = Child("CameraPoint " + std::to_string(i), parkObject, {x, 12.0f, -6.0f});
        cameraPoint.GetTransform().LookAt(a.GetTransform().Position());
        attraction->_cameraPoint = Ref<SceneObject>(&cameraPoint);

        SceneObject& exitObject = Child("Exit", a);
        auto exit = std::make_unique<Exit>();
        exit->_exitPoint = Ref<SceneObject>(&Child("ExitPoint", exitObject, {7.0f, 0.0f, -9.0f}));
        attraction->_exit =
            Ref<game::Exit>(static_cast<game::Exit*>(&exitObject.AddComponent(std::move(exit))));

        SceneObject& toiletObject = Child("Toilet", a, {-5.0f, 0.0f, -4.0f});
        auto& door = toiletObject.AddComponent<platform::Animator>(
            OneShotGraph({Toilet::OpenState}, {Toilet::ClosedEvent}, design.clipLength));
        auto toilet = std::make_unique<Toilet>();
        toilet->_spawnpPoint = Ref<SceneObject>(&Child("ToiletSpawn", toiletObject, {0.0f, 0.0f, -1.0f}));
        toilet->_animator = Ref<platform::Animator>(&door);
        attraction->_toilet =
            Ref<game::Toilet>(static_cast<game::Toilet*>(&toiletObject.AddComponent(std::move(toilet))));
        attraction->_parachute = Ref<game::Parachute>(BuildParachute(a));
        attraction->_baloon = Ref<game::Baloon>(BuildBaloon(a));

        return static_cast<Attraction*>(&a.AddComponent(std::move(attraction)));
    }

    /// A parachute hidden until it carries a guest: its carrier hangs 6 m above the spawn point.
    game::Parachute* BuildParachute(SceneObject& a) {
        SceneObject& o = Child("Parachute", a, {-3.0f, 0.0f, -6.0f});
        auto& animator = o.AddComponent<platform::Animator>(FlyGraph(design.flyLength));
        auto parachute = std::make_unique<game::Parachute>();
        parachute->_spawnPoint = Ref<SceneObject>(&Child("SpawnPoint", o));
        parachute->_guestParent = Ref<SceneObject>(&Child("GuestParent", o, {0.0f, 6.0f, 0.0f}));
        auto* vehicle = static_cast<game::Parachute*>(&o.AddComponent(std::move(parachute)));
        auto glue = std::make_unique<game::ParachuteAnimator>();
        glue->_animator = Ref<platform::Animator>(&animator);
        glue->_parachute = Ref<game::Parachute>(vehicle);
        vehicle->_parachuteAnimator = Ref<game::ParachuteAnimator>(
            static_cast<game::ParachuteAnimator*>(&o.AddComponent(std::move(glue))));
        o.SetActive(false);
        return vehicle;
    }

    /// A balloon whose look (one envelope) is off until its flight shows it.
    game::Baloon* BuildBaloon(SceneObject& a) {
        SceneObject& o = Child("Baloon", a, {3.0f, 0.0f, -6.0f});
        auto& animator = o.AddComponent<platform::Animator>(FlyGraph(design.flyLength));
        auto baloon = std::make_unique<game::Baloon>();
        baloon->_spawnPoint = Ref<SceneObject>(&Child("SpawnPoint", o));
        baloon->_guestParent = Ref<SceneObject>(&Child("GuestParent", o, {0.0f, 6.0f, 0.0f}));
        auto* vehicle = static_cast<game::Baloon*>(&o.AddComponent(std::move(baloon)));
        auto glue = std::make_unique<game::BaloonAnimator>();
        glue->_animator = Ref<platform::Animator>(&animator);
        platform::MeshRenderer& envelope =
            Mesh(Child("Envelope", o, {0.0f, 8.0f, 0.0f}), platform::MeshKind::Sphere, glm::vec3(2.0f),
                 {1.0f, 0.5f, 0.1f, 1.0f});
        envelope.SetEnabled(false);
        glue->_ballon.emplace_back(&envelope);
        vehicle->_baloonAnimator =
            Ref<game::BaloonAnimator>(static_cast<game::BaloonAnimator*>(&o.AddComponent(std::move(glue))));
        return vehicle;
    }

    game::Cell* BuildCell(SceneObject& seats, int s, SceneObject& burst) {
        SceneObject& c =
            Child("Cell " + std::to_string(s), seats, {1.2f * static_cast<float>(s) - 2.0f, 0.0f, 0.0f});
        auto cell = std::make_unique<game::Cell>();
        SceneObject& bone = Child("MainBone", c);
        cell->_parent = Ref<SceneObject>(&c);
        cell->_mainBone = Ref<SceneObject>(&bone);
        SceneObject& frame = Child("Frame", bone);
        cell->_meshList.emplace_back(
            &Mesh(frame, platform::MeshKind::Box, {1.0f, 0.2f, 1.0f}, glm::vec4(0.5f)));
        for (int v = 0; v < design.viewsPerSeat; ++v) {
            SceneObject& view = Child("View " + std::to_string(v), bone, {0.0f, 0.3f, 0.0f});
            Mesh(view, platform::MeshKind::Cylinder, {0.8f, 0.4f + 0.2f * static_cast<float>(v), 0.8f},
                 {0.2f * static_cast<float>(v), 0.8f, 0.2f, 1.0f});
            cell->_cellViewList.emplace_back(&view);
        }
        SceneObject& rider = Child("Rider", bone, {0.0f, 0.5f, 0.0f});
        auto figure = std::make_unique<AttractionGuest>();
        figure->_skin = Ref<platform::MeshRenderer>(
            &Mesh(rider, platform::MeshKind::Capsule, {0.3f, 0.8f, 0.3f}, glm::vec4(1.0f)));
        for (int h = 0; h < 3; ++h) {
            SceneObject& hat = Child("Hat " + std::to_string(h), rider, {0.0f, 0.5f, 0.0f});
            hat.SetActive(false);
            figure->_hats.emplace_back(&hat);
        }
        cell->_attractionGuest =
            Ref<AttractionGuest>(static_cast<AttractionGuest*>(&rider.AddComponent(std::move(figure))));
        SceneObject& trail = Child("Trail", bone);
        trail.AddComponent<platform::Trail>();
        trail.SetActive(false);
        cell->_trail = Ref<SceneObject>(&trail);
        cell->_newParticle = Ref<SceneObject>(&burst);
        return static_cast<game::Cell*>(&c.AddComponent(std::move(cell)));
    }

    game::Bus* BuildBus(SceneObject& root) {
        SceneObject& busObject = Child("Bus", root, {-8.0f, 0.0f, -12.0f});
        auto& animator = busObject.AddComponent<platform::Animator>(
            OneShotGraph({BusAnimator::StartState, BusAnimator::FinishState},
                         {BusAnimator::EndStartEvent, BusAnimator::EndFinishEvent}, design.clipLength));
        auto bus = std::make_unique<game::Bus>();
        bus->_spawnpPoint = Ref<SceneObject>(&Child("BusSpawn", busObject, {2.0f, 0.0f, 0.0f}));
        bus->_delayBetweenShowNewGuest = design.busGap;
        auto* busRef = static_cast<game::Bus*>(&busObject.AddComponent(std::move(bus)));
        auto glue = std::make_unique<BusAnimator>();
        glue->_bus = Ref<game::Bus>(busRef);
        glue->_animator = Ref<platform::Animator>(&animator);
        busRef->_busAnimator =
            Ref<BusAnimator>(static_cast<BusAnimator*>(&busObject.AddComponent(std::move(glue))));
        return busRef;
    }

    SceneObject& BuildGuestTemplate(SceneObject& root) {
        SceneObject& g = Child("GuestTemplate", root);
        g.SetActive(false);
        g.SetLayer(kGuestLayer);
        auto& agent = g.AddComponent<platform::NavAgent>();
        agent.SetSpeed(design.guestSpeed);
        agent.SetStoppingDistance(design.stoppingDistance);
        auto& collider = g.AddComponent<platform::Collider>(platform::ColliderShape::Capsule(0.3f, 1.8f),
                                                            glm::vec3(0.0f, 0.9f, 0.0f));
        g.AddComponent<platform::Animator>(GuestGraph());
        auto& guestAnimator = g.AddComponent<GuestAnimator>();

        SceneObject& bone = Child("MainBone", g);
        auto ragdoll = std::make_unique<RagdollGuest>();
        ragdoll->_mainBone = Ref<SceneObject>(&bone);
        g.AddComponent(std::move(ragdoll));

        auto guest = std::make_unique<Guest>();
        SceneObject& view = Child("View", bone);
        guest->_view = Ref<SceneObject>(&view);
        guest->_skin = Ref<platform::MeshRenderer>(
            &Mesh(view, platform::MeshKind::Capsule, {0.6f, 1.8f, 0.6f}, glm::vec4(1.0f)));
        for (int h = 0; h < 3; ++h) {
            SceneObject& hat = Child("Hat " + std::to_string(h), view, {0.0f, 1.9f, 0.0f});
            hat.SetActive(false);
            Mesh(hat, platform::MeshKind::Cone, {0.4f, 0.3f, 0.4f}, glm::vec4(1.0f));
            guest->_hats.emplace_back(&hat);
        }
        guest->_collider = Ref<platform::Collider>(&collider);
        guest->_guestAnimator = Ref<GuestAnimator>(&guestAnimator);
        guest->_rayPoint = Ref<SceneObject>(&Child("RayPoint", g, {0.0f, 0.9f, 0.4f}));
        guest->_rayDistance = design.rayDistance;
        guest->_layerGuest = platform::LayerBit(kGuestLayer);
        guest->_moneyPoint = Ref<SceneObject>(&Child("MoneyPoint", g, {0.0f, 2.2f, 0.0f}));
        platform::ParticleEmission emoji;
        emoji.Kind = "emoji_happy";
        emoji.BurstCount = 1;
        emoji.Duration = 0.1f;
        emoji.FollowObject = true;
        guest->_happyEmoji.emplace_back(
            &Child("Happy", g, {0.0f, 2.5f, 0.0f}).AddComponent<platform::ParticleEffect>(emoji));
        emoji.Kind = "emoji_sad";
        guest->_sadEmoji.emplace_back(
            &Child("Sad", g, {0.0f, 2.5f, 0.0f}).AddComponent<platform::ParticleEffect>(emoji));
        guest->_delayBetweenPlaySadEmoji = 0.5f;
        SceneObject& trail = Child("Trail", g);
        trail.AddComponent<platform::Trail>();
        trail.SetActive(false);
        guest->_trail = Ref<SceneObject>(&trail);
        g.AddComponent(std::move(guest));
        return g;
    }
};

}  // namespace game::testing
