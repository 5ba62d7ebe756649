// The game's own content: it loads without a message, and the game scene built from it holds the park a
// player sees: five rides with their seats and views, a bus, the guest template and a portrait camera
// that frames one ride at a time; and a guest called in really arrives, rides and pays.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "content/ContentLoader.h"
#include "content/ParkReader.h"
#include "content/SceneBuilder.h"
#include "game/arrivals/Baloon.h"
#include "game/arrivals/BaloonAnimator.h"
#include "game/arrivals/Bus.h"
#include "game/arrivals/BusAnimator.h"
#include "game/arrivals/Parachute.h"
#include "game/arrivals/ParachuteAnimator.h"
#include "game/core/GameManager.h"
#include "game/core/Level.h"
#include "game/core/Prefs.h"
#include "game/core/StoreKeys.h"
#include "game/guests/AttractionGuest.h"
#include "game/guests/Guest.h"
#include "game/guests/GuestSpawner.h"
#include "game/merge/Cell.h"
#include "game/merge/Merge.h"
#include "game/park/AmusementPark.h"
#include "game/park/Attraction.h"
#include "game/park/CameraMovement.h"
#include "game/park/Exit.h"
#include "game/park/Toilet.h"
#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Random.h"

namespace {

using game::AmusementPark;
using game::Attraction;

const content::GameContent& DefaultContent() {
    static const std::optional<content::GameContent> loaded = [] {
        content::Diagnostics d;
        auto c = content::LoadGameContent(std::filesystem::path(PARKLOOP_SOURCE_DIR) / "content", d);
        for (const auto& line : d.Lines()) ADD_FAILURE() << line;
        return c;
    }();
    if (!loaded)
        throw std::runtime_error("the default content does not load");
    return *loaded;
}

class DefaultPark : public ::testing::Test {
protected:
    platform::World world;
    const content::GameContent& design = DefaultContent();
    const content::ParkDesign& park = design.park.parks.at(0);

    /// Builds the game scene and runs the frames in which the level copy is made, the park opens its
    /// attractions and those load their seats.
    void Start() {
        content::BuildGameScene(world, design);
        Frames(3);
    }
    void Frames(int n, double delta = 1.0 / 60.0) {
        for (int i = 0; i < n; ++i) world.Step(delta);
    }
    bool StepUntil(const std::function<bool()>& done, int maxFrames, double delta) {
        for (int i = 0; i < maxFrames && !done(); ++i) world.Step(delta);
        return done();
    }
    AmusementPark* Park() const { return AmusementPark::Instance; }
    Attraction* AttractionAt(std::size_t i) const { return Park()->AttractionsList().at(i).Get(); }
    int Coins() const { return game::GameManager::Instance->Coins(); }
    int Income(std::size_t i) const { return design.tables.AttractionsInfo.at(i).StartIncome; }
};

}  // namespace

TEST_F(DefaultPark, TheDefaultContentLoadsWithoutAMessage) {
    content::Diagnostics d;
    auto c = content::LoadGameContent(std::filesystem::path(PARKLOOP_SOURCE_DIR) / "content", d);
    EXPECT_TRUE(d.Lines().empty());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->park.parks.size(), 1u);
    const auto& attractions = c->park.parks[0].attractions;
    ASSERT_GE(attractions.size(), 4u);
    std::set<std::string> kinds;
    for (const auto& a : attractions) {
        kinds.insert(a.kind);
        SCOPED_TRACE(a.name);
        // Every level merging can reach has its own look.
        EXPECT_GT(static_cast<int>(a.seat.levels.size()),
                  content::HighestMergeLevel(static_cast<int>(a.seats.size())));
        EXPECT_EQ(a.seat.isTrain, a.kind == "coaster");
        EXPECT_EQ(a.seat.isShip, a.kind == "swingShip");
    }
    EXPECT_EQ(kinds.size(), attractions.size()) << "each ride a different kind";
    EXPECT_EQ(c->tables.AttractionsInfo.size(), attractions.size())
        << "one table entry per ride, none unused";
    EXPECT_GE(c->park.guest.hats.size(), 3u);
    EXPECT_GE(c->park.guest.happyEmoji.size(), 1u);
    EXPECT_GE(c->park.guest.sadEmoji.size(), 1u);
    for (const auto& level : c->levels) EXPECT_EQ(level.parkIndex, 0u);
}

TEST_F(DefaultPark, TheGameSceneHoldsTheParkWithItsRidesSeatsBusAndGuestTemplate) {
    Start();
    ASSERT_NE(game::Level::Instance, nullptr);
    ASSERT_NE(Park(), nullptr);
    ASSERT_EQ(Park()->AttractionsList().size(), park.attractions.size());
    EXPECT_EQ(Park()->MaxAttractionCount, static_cast<int>(park.attractions.size()) - 1);
    ASSERT_NE(game::GuestSpawner::Instance, nullptr);
    EXPECT_EQ(game::GuestSpawner::Instance->MaxGuests, park.MaxGuests);

    for (std::size_t i = 0; i < park.attractions.size(); ++i) {
        const content::AttractionDesign& d = park.attractions[i];
        SCOPED_TRACE(d.name);
        Attraction* a = AttractionAt(i);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Object().ActiveSelf(), i == 0) << "a fresh park has only its first ride open";
        EXPECT_EQ(a->_index, d.index);
        EXPECT_FLOAT_EQ(a->WaitTime(), d.waitTime);
        ASSERT_EQ(a->_cellsList.size(), d.seats.size());
        for (std::size_t s = 0; s < a->_cellsList.size(); ++s) {
            const game::Cell* cell = a->_cellsList[s].Get();
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->_cellViewList.size(), d.seat.levels.size());
            ASSERT_TRUE(cell->_attractionGuest);
            EXPECT_EQ(cell->_attractionGuest->_hats.size(), design.park.guest.hats.size())
                << "the seated figure wears the guests' hats by index";
            EXPECT_EQ(cell->_isTrain, d.kind == "coaster");
            if (i == 0) {
                EXPECT_EQ(cell->IsCreated, s == 0) << "a fresh ride shows only its first seat";
            }
        }
        ASSERT_NE(a->PointAttractionEnter(), nullptr);
        ASSERT_NE(a->PointAttractionExit(), nullptr);
        ASSERT_NE(a->CameraPoint(), nullptr);
        ASSERT_NE(a->Exit(), nullptr);
        ASSERT_NE(a->Exit()->ExitPoint(), nullptr);
        ASSERT_NE(a->Toilet(), nullptr);
        EXPECT_NE(a->Toilet()->_animator->Graph()->FindState(game::Toilet::OpenState), -1);
        ASSERT_NE(a->Parachute(), nullptr);
        ASSERT_NE(a->Baloon(), nullptr);
        EXPECT_NE(a->Parachute()->SpawnPoint(), nullptr);
        EXPECT_NE(a->Baloon()->_guestParent.Get(), nullptr);
        // Each ride's own vehicles, their clips carrying the events that set a merged guest down.
        ASSERT_TRUE(a->Parachute()->_parachuteAnimator);
        ASSERT_TRUE(a->Baloon()->_baloonAnimator);
        EXPECT_NE(a->Parachute()->_parachuteAnimator->_animator->Graph()->FindState("Fly"), -1);
        EXPECT_NE(a->Baloon()->_baloonAnimator->_animator->Graph()->FindState("Fly"), -1);
        EXPECT_FALSE(a->Parachute()->Object().ActiveSelf()) << "shown only while it carries a guest";
        EXPECT_FALSE(a->Baloon()->_baloonAnimator->_ballon.empty());
        for (const auto& r : a->Baloon()->_baloonAnimator->_ballon) EXPECT_FALSE(r->Enabled());
        EXPECT_NE(a->Baloon()->_guestParent->Parent(), &a->Baloon()->Object())
            << "the guest rides on the part the clip moves";
    }
    EXPECT_EQ(Park()->ParkExit(), AttractionAt(0)->Exit());

    game::Bus* bus = Park()->Bus();
    ASSERT_NE(bus, nullptr);
    EXPECT_FALSE(bus->IsActive()) << "parked until a guest is handed over";
    EXPECT_FALSE(bus->Object().ActiveSelf());
    EXPECT_FLOAT_EQ(bus->_delayBetweenShowNewGuest, park.bus.delayBetweenShowNewGuest);
    ASSERT_NE(bus->SpawnPoint(), nullptr);

    // The merge controller hangs under the camera rig with its points.
    ASSERT_NE(game::Merge::Instance, nullptr);
    EXPECT_GE(game::Merge::Instance->_points.size(), 3u);
    EXPECT_EQ(game::Merge::Instance->Object().Parent(), &game::CameraMovement::Instance->Object());
    EXPECT_TRUE(game::Merge::Instance->_particle);

    ASSERT_NE(game::GuestSpawner::Instance, nullptr);
    const platform::SceneObject* guestTemplate = game::GuestSpawner::Instance->_guestTemplate.Get();
    ASSERT_NE(guestTemplate, nullptr);
    EXPECT_FALSE(guestTemplate->ActiveSelf()) << "the template never walks";
    const game::Guest* guest = guestTemplate->GetComponent<game::Guest>();
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->_hats.size(), design.park.guest.hats.size());
    EXPECT_EQ(guest->_happyEmoji.size(), design.park.guest.happyEmoji.size());
    EXPECT_TRUE(guest->_skin);
    EXPECT_EQ(guestTemplate->Layer(), design.park.guest.layer);
    EXPECT_EQ(guest->_layerGuest, platform::LayerBit(design.park.guest.layer));
    ASSERT_NE(guestTemplate->GetComponent<platform::NavAgent>(), nullptr);
    EXPECT_FLOAT_EQ(guestTemplate->GetComponent<platform::NavAgent>()->Speed(), design.park.guest.speed);
    ASSERT_NE(guestTemplate->GetComponent<platform::Collider>(), nullptr);

    platform::Camera* camera = platform::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(game::CameraMovement::Instance, nullptr);
    EXPECT_EQ(&camera->Object(), &game::CameraMovement::Instance->Object());
    EXPECT_EQ(camera->Object().Parent(), AttractionAt(0)->CameraPoint()) << "the view is on the first ride";
}

// A guest carries the one hat it wears, made on its head from the shared hat descriptions, and none of
// the others: loaded with each stored hat in turn, it holds one hat of that kind and the objects of a
// bare figure plus that hat's parts.
TEST_F(DefaultPark, AGuestCarriesOnlyTheHatItWears) {
    const int hats = static_cast<int>(design.park.guest.hats.size());
    ASSERT_GT(hats, 1);
    game::Prefs(world).SetInt(game::keys::BuyersCount(0), hats);
    for (int i = 0; i < hats; ++i) game::Prefs(world).SetInt(game::keys::BuyerHat(i, 0), i);
    Start();
    std::function<int(const platform::SceneObject&)> count = [&](const platform::SceneObject& o) {
        int n = 1;
        for (const platform::SceneObject* child : o.Children()) n += count(*child);
        return n;
    };
    const auto& guests = game::GuestSpawner::Instance->GuestsList();
    ASSERT_EQ(static_cast<int>(guests.size()), hats);
    const game::Guest* bare = game::GuestSpawner::Instance->_guestTemplate->GetComponent<game::Guest>();
    const int figure = count(bare->Object());
    for (int i = 0; i < hats; ++i) {
        SCOPED_TRACE(design.park.guest.hats[static_cast<std::size_t>(i)].name);
        const game::Guest* g = guests[static_cast<std::size_t>(i)].Get();
        ASSERT_EQ(g->HatIndex(), i);
        const platform::SceneObject* mount = g->_hatMount.Get();
        ASSERT_NE(mount, nullptr);
        ASSERT_TRUE(mount->IsChildOf(&g->Object())) << "its own head";
        const platform::SceneObject* description = g->_hats[static_cast<std::size_t>(i)].Get();
        ASSERT_FALSE(description->IsChildOf(&g->Object())) << "the descriptions are shared";
        int worn = 0;
        for (const platform::SceneObject* child : mount->Children())
            worn += child->Name() == description->Name() && child->ActiveSelf();
        EXPECT_EQ(worn, 1) << "wears it";
        EXPECT_EQ(count(g->Object()), figure + count(*description)) << "and carries no other";
    }
}

TEST_F(DefaultPark, ThePortraitCameraFramesOneRideAtATime) {
    Start();
    platform::Camera* camera = platform::Camera::Main(world);
    ASSERT_NE(camera, nullptr);
    const glm::vec2 screen = camera->ScreenSize();
    ASSERT_LT(screen.x, screen.y) << "portrait";
    auto onScreen = [&](glm::vec3 world) {
        glm::vec3 p = camera->WorldToScreenPoint(world);
        return p.z > 0.0f && p.x >= 0.0f && p.x <= screen.x && p.y >= 0.0f && p.y <= screen.y;
    };
    for (std::size_t i = 0; i < park.attractions.size(); ++i) {
        SCOPED_TRACE(park.attractions[i].name);
        game::CameraMovement::Instance->SetAttraction(AttractionAt(i), true);
        const glm::vec3 centre = AttractionAt(i)->GetTransform().Position() + glm::vec3(0.0f, 2.0f, 0.0f);
        EXPECT_TRUE(onScreen(centre));
        EXPECT_TRUE(onScreen(AttractionAt(i)->PointAttractionEnter()->GetTransform().Position()))
            << "the queue is in view";
        for (std::size_t j = 0; j < park.attractions.size(); ++j) {
            if (j != i) {
                EXPECT_FALSE(
                    onScreen(AttractionAt(j)->GetTransform().Position() + glm::vec3(0.0f, 2.0f, 0.0f)))
                    << park.attractions[j].name << " shows beside it";
            }
        }
    }
}

TEST_F(DefaultPark, AGuestCalledInArrivesByBusRidesTheFirstRideAndPays) {
    Start();
    const int before = Coins();
    world.GetInput().PressKey(platform::Key::C);  // a free level-1 guest by the bus route
    Frames(1);
    ASSERT_TRUE(Park()->Bus()->IsActive()) << "the bus sets off for the guest";
    ASSERT_TRUE(StepUntil([&] { return Coins() != before; }, 60 * 60, 1.0 / 60.0))
        << "no ride paid within a minute";
    EXPECT_EQ(Coins(), before + Income(0)) << "one level-1 guest, one level-0 seat";
}

TEST_F(DefaultPark, WithEveryRideOpenAGuestRidesThemAllInOrderAndComesBackByBus) {
    game::Prefs(world).SetInt(game::keys::OpenAttractionIndex, static_cast<int>(park.attractions.size()) - 1);
    Start();
    for (std::size_t i = 0; i < park.attractions.size(); ++i)
        EXPECT_TRUE(AttractionAt(i)->Object().ActiveSelf());
    const int before = Coins();
    int all = 0;
    for (std::size_t i = 0; i < park.attractions.size(); ++i) all += Income(i);

    world.GetInput().PressKey(platform::Key::C);
    Frames(1);
    ASSERT_EQ(game::GuestSpawner::Instance->GuestsList().size(), 1u);
    game::Guest* guest = game::GuestSpawner::Instance->GuestsList()[0].Get();
    // Each pay-out in turn, so a ride skipped or an entrance no guest can reach shows here.
    int paid = before;
    for (std::size_t i = 0; i < park.attractions.size(); ++i) {
        SCOPED_TRACE(park.attractions[i].name);
        ASSERT_TRUE(StepUntil([&] { return Coins() != paid; }, 120 * 30, 1.0 / 30.0)) << "never paid";
        EXPECT_EQ(Coins() - paid, Income(i));
        paid = Coins();
    }
    EXPECT_EQ(Coins(), before + all);
    ASSERT_TRUE(
        StepUntil([&] { return guest->CurrentIndex() == 0 && !guest->IsActive(); }, 120 * 30, 1.0 / 30.0))
        << "it leaves by the park exit and boards the bus for another round";
}

// A guest let out of a ride stands at its exit facing the exit point's way. Facing the way on, it walks
// straight off; facing aside, it would turn on the spot while its body already walks on.
TEST_F(DefaultPark, EveryRideLetsItsRidersOutFacingTheWayOn) {
    game::Prefs(world).SetInt(game::keys::OpenAttractionIndex, static_cast<int>(park.attractions.size()) - 1);
    Start();
    for (std::size_t i = 0; i < park.attractions.size(); ++i) {
        SCOPED_TRACE(park.attractions[i].name);
        const platform::Transform& exit = AttractionAt(i)->PointAttractionExit()->GetTransform();
        const glm::vec3 next = Park()->GetNextPoint(static_cast<int>(i) + 1);
        const glm::vec3 way =
            glm::normalize(glm::vec3(next.x - exit.Position().x, 0.0f, next.z - exit.Position().z));
        const glm::vec3 facing = exit.Forward();
        EXPECT_GT(glm::dot(glm::normalize(glm::vec3(facing.x, 0.0f, facing.z)), way),
                  std::cos(glm::radians(20.0f)));
    }
}

TEST_F(DefaultPark, ACrowdOnTwoRidesKeepsFlowingWithGuestsFromTheBusAndTheToilet) {
    // Guests by bus ride both rides; guests bought on the second ride come out of its toilet. A layout
    // where two flows meet head-on would hold both guests for good and starve the park of rides.
    game::Prefs(world).SetInt(game::keys::OpenAttractionIndex, 1);
    game::Prefs(world).SetInt(game::keys::CurrentAttractionIndex, 1);
    Start();
    for (int i = 0; i < 4; ++i) AttractionAt(0)->AddCell();
    for (int i = 0; i < 2; ++i) AttractionAt(1)->AddCell();
    auto* spawner = game::GuestSpawner::Instance;
    for (int i = 0; i < 20; ++i) spawner->CreateGuestBus(1, 0, false);
    for (int minute = 0; minute < 8; ++minute) {
        SCOPED_TRACE("minute " + std::to_string(minute + 1));
        const int before = Coins();
        for (int part = 0; part < 3; ++part) {
            if (minute < 5)
                spawner->CreateGuestToilet(1, 0, false);
            Frames(20 * 30, 1.0 / 30.0);
        }
        EXPECT_GE(Coins() - before, 20 * Income(0)) << "the rides have all but stopped";
    }
}

TEST_F(DefaultPark, AMergedGuestComesBackByToiletParachuteOrBalloonAndWalksOnFromTheGround) {
    // One park per seed, until each route has been seen; the ride's own vehicles and their clips.
    std::set<std::string> routes;
    for (std::uint64_t seed = 1; seed <= 16 && routes.size() < 3; ++seed) {
        SCOPED_TRACE(seed);
        platform::World w;
        w.GetSystem<platform::Random>().Seed(seed);
        content::BuildGameScene(w, design);
        for (int i = 0; i < 3; ++i) w.Step(1.0 / 60.0);
        game::GuestSpawner* spawner = game::GuestSpawner::Instance;
        ASSERT_NE(spawner, nullptr);
        std::vector<game::Guest*> g;
        for (int i = 0; i < 3; ++i) g.push_back(spawner->CreateGuestBus(1, 0, false));
        for (int f = 0; f < 900 && !(g[0]->IsFree() && g[1]->IsFree() && g[2]->IsFree()); ++f)
            w.Step(1.0 / 60.0);
        game::Merge* merge = game::Merge::Instance;
        ASSERT_TRUE(merge->ActivateMergeMan());
        const platform::SceneObject* level = &game::Level::Instance->Object();
        for (int f = 0; f < 600 && g[0]->isMerge && g[0]->Object().Parent() == level; ++f) w.Step(1.0 / 60.0);
        const Attraction* ride = AttractionAt(0);
        const platform::SceneObject* parent = g[0]->Object().Parent();
        routes.insert(parent == ride->Parachute()->_guestParent.Get() ? "parachute"
                      : parent == ride->Baloon()->_guestParent.Get()  ? "balloon"
                                                                      : "toilet");
        for (int f = 0; f < 900 && merge->isMerge; ++f) w.Step(1.0 / 60.0);
        ASSERT_FALSE(merge->isMerge) << "the guest was never set down";
        EXPECT_EQ(g[0]->LevelGuest(), 2);
        EXPECT_TRUE(g[0]->IsActive());
        EXPECT_FALSE(ride->Parachute()->Object().ActiveSelf());
        for (int i = 0; i < 30; ++i) w.Step(1.0 / 60.0);
        EXPECT_NEAR(g[0]->GetTransform().Position().y, 0.0f, 0.2f) << "on the ground, not in the air";
        EXPECT_TRUE(g[0]->GetComponent<platform::NavAgent>()->Enabled());
    }
    EXPECT_EQ(routes.size(), 3u);
}

namespace {

/// A mesh as the player sees it: where its centre is, how big, in what colour. [Units: m, world]
struct DrawnMesh {
    glm::vec3 centre;
    glm::vec3 size;
    glm::vec4 colour;
};

/// The meshes a design puts under an object whose world matrix is `at`.
void DesignedMeshes(const std::vector<content::PartDesign>& parts, const glm::mat4& at,
                    std::vector<DrawnMesh>& out) {
    for (const content::PartDesign& part : parts) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), part.place.position) *
                                glm::mat4_cast(part.place.rotation) * glm::scale(glm::mat4(1.0f), part.scale);
        const glm::mat4 world = at * local;
        if (part.mesh)
            out.push_back({glm::vec3(world * glm::vec4(part.offset, 1.0f)), part.size, part.material.Color});
        DesignedMeshes(part.children, world, out);
    }
}

/// The meshes the built objects draw under `root`.
std::vector<DrawnMesh> BuiltMeshes(const platform::SceneObject& root) {
    std::vector<platform::MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    std::vector<DrawnMesh> out;
    for (const platform::MeshRenderer* r : renderers)
        out.push_back({glm::vec3(r->GetTransform().LocalToWorld() * glm::vec4(r->Offset(), 1.0f)), r->Size(),
                       r->GetMaterial().Color});
    return out;
}

/// Every designed mesh is drawn once, where the design puts it.
void ExpectSameMeshes(std::vector<DrawnMesh> designed, std::vector<DrawnMesh> built) {
    ASSERT_EQ(built.size(), designed.size());
    for (const DrawnMesh& d : designed) {
        auto match = std::find_if(built.begin(), built.end(), [&](const DrawnMesh& b) {
            return glm::length(b.centre - d.centre) < 1e-4f && b.size == d.size && b.colour == d.colour;
        });
        EXPECT_NE(match, built.end())
            << "no mesh drawn at " << d.centre.x << " " << d.centre.y << " " << d.centre.z;
        if (match != built.end())
            built.erase(match);
    }
}

int CountObjects(const platform::SceneObject& o) {
    int n = 1;
    for (const platform::SceneObject* child : o.Children()) n += CountObjects(*child);
    return n;
}

}  // namespace

// The figures are built with fewer objects than the design has parts (a part that only shows a mesh is
// drawn by the part it sits on), yet draw the same meshes in the same places; the parts clips move and
// the parts the game finds by name stay objects of their own.
TEST_F(DefaultPark, FiguresDrawEveryDesignedMeshWhereTheDesignPutsIt) {
    Start();
    const content::GuestDesign& g = design.park.guest;
    const game::Guest* guest = game::GuestSpawner::Instance->_guestTemplate->GetComponent<game::Guest>();
    ASSERT_NE(guest, nullptr);
    const platform::SceneObject& view = *guest->_view;
    // The template's figure, before any hat is worn.
    {
        SCOPED_TRACE("walking figure");
        std::vector<DrawnMesh> designed;
        DesignedMeshes(g.figure.parts, view.GetTransform().LocalToWorld(), designed);
        ExpectSameMeshes(designed, BuiltMeshes(view));
        int parts = 0;
        std::function<void(const std::vector<content::PartDesign>&)> countParts = [&](const auto& ps) {
            for (const auto& p : ps) {
                ++parts;
                countParts(p.children);
            }
        };
        countParts(g.figure.parts);
        EXPECT_LT(CountObjects(view) - 1, parts) << "parts that only show a mesh are no objects of their own";
        for (const auto& clip : g.animator->Clips()) {
            for (const auto& track : clip.tracks)
                EXPECT_NE(view.FindChild(track.path), nullptr) << track.path;
        }
        EXPECT_EQ(guest->_skin->Object().Name(), g.figure.skin);
        EXPECT_EQ(guest->_hatMount->Name(), g.figure.hatMount);
    }
    for (std::size_t i = 0; i < g.hats.size(); ++i) {
        SCOPED_TRACE(g.hats[i].name);
        const platform::SceneObject& hat = *guest->_hats[i];
        std::vector<DrawnMesh> designed;
        const glm::mat4 shelf = hat.Parent()->GetTransform().LocalToWorld();
        DesignedMeshes({g.hats[i]}, shelf, designed);
        ExpectSameMeshes(designed, BuiltMeshes(hat));
    }
    {
        SCOPED_TRACE("seated figure");
        const game::AttractionGuest* rider = AttractionAt(0)->_cellsList.at(0)->_attractionGuest.Get();
        ASSERT_NE(rider, nullptr);
        std::vector<DrawnMesh> designed;
        DesignedMeshes(g.rider.parts, rider->GetTransform().LocalToWorld(), designed);
        ExpectSameMeshes(designed, BuiltMeshes(rider->Object()));
    }
}

// A seated figure carries no hats of its own: it makes the one its rider wears from the descriptions the
// walking guests share, keeps it while riders with that hat come, and swaps it for another's.
TEST_F(DefaultPark, ASeatedFigureCarriesOnlyTheHatItsRiderWears) {
    Start();
    const int hats = static_cast<int>(design.park.guest.hats.size());
    ASSERT_GT(hats, 1);
    game::AttractionGuest* rider = AttractionAt(0)->_cellsList.at(0)->_attractionGuest.Get();
    ASSERT_NE(rider, nullptr);
    const platform::SceneObject* mount = rider->_hatMount.Get();
    ASSERT_NE(mount, nullptr);
    ASSERT_TRUE(mount->IsChildOf(&rider->Object()));
    const int bare = CountObjects(rider->Object());
    const std::size_t mountChildren = mount->Children().size();
    for (int i = 0; i < hats; ++i) {
        SCOPED_TRACE(design.park.guest.hats[static_cast<std::size_t>(i)].name);
        rider->UpdateBuyerByLevel(1, i);
        const platform::SceneObject* worn = rider->WornHatObject();
        ASSERT_NE(worn, nullptr);
        const platform::SceneObject* description = rider->_hats[static_cast<std::size_t>(i)].Get();
        EXPECT_FALSE(description->IsChildOf(&rider->Object())) << "the descriptions are shared";
        EXPECT_EQ(worn->Parent(), mount);
        EXPECT_EQ(worn->Name(), description->Name());
        EXPECT_TRUE(worn->ActiveSelf());
        EXPECT_EQ(worn->GetTransform().LocalPosition(), description->GetTransform().LocalPosition());
        rider->UpdateBuyerByLevel(2, i);
        EXPECT_EQ(rider->WornHatObject(), worn) << "the same hat again is not made again";
        Frames(1);  // the hat of the last rider goes at the end of the frame
        EXPECT_EQ(mount->Children().size(), mountChildren + 1);
        EXPECT_EQ(CountObjects(rider->Object()), bare + CountObjects(*description)) << "and no other";
    }
}
