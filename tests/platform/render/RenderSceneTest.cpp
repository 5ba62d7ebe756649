// The render scene lists exactly what is shown: renderers of active objects whose component is enabled,
// through every way an object or component starts and stops running.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderScene.h"

namespace platform {
namespace {

// Checks that RenderScene's list follows each change to the objects and renderers in a world, and
// that asking for visible renderers leaves out those outside a camera's frustum. Tests build a
// small scene, change it and read the list straight away, because showing, hiding and immediate
// destruction take effect without a step; only deferred destruction needs one. The last two tests
// cover what sorts and names the drawn things: the flag bits of a material and the names of mesh
// kinds.
constexpr double kFrame = 1.0 / 60.0;

// Asks for exactly one entry, so a renderer added twice fails as well. The pointer is only
// compared, never followed, which lets callers pass the address of a destroyed renderer.
bool Listed(World& world, const MeshRenderer* r) {
    const auto& list = world.GetSystem<RenderScene>().Renderers();
    return std::count(list.begin(), list.end(), r) == 1;
}

Material Red() {
    Material m;
    m.Name = "red";
    m.Color = {1, 0, 0, 1};
    return m;
}

struct ListingCase {
    std::string Name;
    // Receives the scene the test has just built. The renderer sits on the child, so changes to
    // the parent test what is passed down.
    std::function<void(World&, SceneObject& parent, SceneObject& child, MeshRenderer&)> Change;
    bool Listed;
};

TEST(RenderScene, ListsOnlyActiveEnabledRenderers) {
    const std::vector<ListingCase> cases = {
        {"as made", [](World&, SceneObject&, SceneObject&, MeshRenderer&) {}, true},
        {"component disabled",
         [](World&, SceneObject&, SceneObject&, MeshRenderer& r) { r.SetEnabled(false); }, false},
        {"disabled and enabled again",
         [](World&, SceneObject&, SceneObject&, MeshRenderer& r) {
             // Off and on again has to end with one entry, neither none nor two.
             r.SetEnabled(false);
             r.SetEnabled(true);
         },
         true},
        {"object hidden", [](World&, SceneObject&, SceneObject& c, MeshRenderer&) { c.SetActive(false); },
         false},
        {"parent hidden", [](World&, SceneObject& p, SceneObject&, MeshRenderer&) { p.SetActive(false); },
         false},
        {"parent hidden and shown",
         [](World&, SceneObject& p, SceneObject&, MeshRenderer&) {
             p.SetActive(false);
             p.SetActive(true);
         },
         true},
        {"disabled while hidden, then shown",
         [](World&, SceneObject& p, SceneObject&, MeshRenderer& r) {
             // The order matters: the renderer is disabled while it is already off the list, and
             // showing the parent afterwards must respect the component's own flag.
             p.SetActive(false);
             r.SetEnabled(false);
             p.SetActive(true);
         },
         false},
        {"destroyed at once",
         [](World& w, SceneObject&, SceneObject& c, MeshRenderer&) { w.DestroyImmediate(c); }, false},
        {"component destroyed",
         [](World& w, SceneObject&, SceneObject&, MeshRenderer& r) { w.DestroyImmediate(r); }, false},
        {"moved under a hidden parent",
         [](World& w, SceneObject&, SceneObject& c, MeshRenderer&) {
             SceneObject& hidden = w.CreateObject("hidden");
             // Hidden before the child moves in, so the child stops being shown through the move
             // alone, with no call to its own SetActive.
             hidden.SetActive(false);
             c.SetParent(&hidden);
         },
         false},
    };
    for (const ListingCase& c : cases) {
        // A new world for each case, so that nothing destroyed or hidden in one can affect the
        // count of the next.
        World world;
        SceneObject& parent = world.CreateObject("parent");
        SceneObject& child = world.CreateObject("child", &parent);
        MeshRenderer& r = child.AddComponent<MeshRenderer>(MeshKind::Box, glm::vec3(1.0f), Red());
        c.Change(world, parent, child, r);
        // Some cases have destroyed the renderer by now, so only its address may be used here.
        EXPECT_EQ(Listed(world, &r), c.Listed) << c.Name;
        // The size catches stray entries that the search for one pointer would miss.
        EXPECT_EQ(world.GetSystem<RenderScene>().Renderers().size(), c.Listed ? 1u : 0u) << c.Name;
    }
}

TEST(RenderScene, DeferredDestructionLeavesTheListAtTheEndOfTheFrame) {
    World world;
    SceneObject& o = world.CreateObject("o");
    MeshRenderer& r = o.AddComponent<MeshRenderer>();
    world.Destroy(o);
    // Destroy only marks the object; it is still shown for the rest of the frame, and the step
    // below removes it. DestroyImmediate, by contrast, takes it off at once.
    EXPECT_TRUE(Listed(world, &r));
    world.Step(kFrame);
    EXPECT_TRUE(world.GetSystem<RenderScene>().Renderers().empty());
}

TEST(RenderScene, CopiesOfATemplateAreListedOnTheirOwn) {
    World world;
    SceneObject& templ = world.CreateObject("guest template");
    templ.AddComponent<MeshRenderer>(MeshKind::Capsule, glm::vec3(0.4f, 1.2f, 0.4f), Red());
    world.CreateObject("hat", &templ).AddComponent<MeshRenderer>(MeshKind::Cone, glm::vec3(0.3f), Red());
    // Hides the hat along with the body, so the list is empty before any copy is made and later
    // counts come from the copies alone.
    templ.SetActive(false);
    EXPECT_TRUE(world.GetSystem<RenderScene>().Renderers().empty());

    std::vector<SceneObject*> copies;
    for (int i = 0; i < 3; ++i) {
        SceneObject& c = world.Instantiate(templ);
        c.SetActive(true);
        copies.push_back(&c);
    }
    // Held by reference, so the size checks below see the list as it changes without fetching it
    // again.
    const auto& list = world.GetSystem<RenderScene>().Renderers();
    // Three copies with a body and a hat each; the hidden template adds nothing.
    ASSERT_EQ(list.size(), 6u);
    for (SceneObject* c : copies) {
        const MeshRenderer* body = c->GetComponent<MeshRenderer>();
        EXPECT_TRUE(Listed(world, body));
        EXPECT_EQ(body->GetMaterial(), Red());
        EXPECT_EQ(body->Kind(), MeshKind::Capsule);
    }
    // Removing from the middle keeps every other entry findable (the dense list swaps its last one in).
    world.DestroyImmediate(*copies[1]);
    // Destroying a copy takes its hat with it: 6 - 2 = 4.
    ASSERT_EQ(list.size(), 4u);
    for (SceneObject* c : {copies[0], copies[2]}) {
        EXPECT_TRUE(Listed(world, c->GetComponent<MeshRenderer>()));
        EXPECT_TRUE(Listed(world, c->FindChild("hat")->GetComponent<MeshRenderer>()));
    }
    // Hiding this object removes body and hat, while disabling a component below removes only that
    // renderer. Of the 4 entries 2 + 1 go, and the hat of the last copy is left.
    copies[0]->SetActive(false);
    copies[2]->GetComponent<MeshRenderer>()->SetEnabled(false);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], copies[2]->FindChild("hat")->GetComponent<MeshRenderer>());
}

TEST(RenderScene, VisibleRenderersDropThoseOutsideTheView) {
    World world;
    SceneObject& eye = world.CreateObject("camera");
    Camera& camera = eye.AddComponent<Camera>();
    // The camera keeps its default pose, at the origin looking along +z, so the far plane at 50 is
    // what drops the box at z = 80.
    camera.SetClipPlanes(0.3f, 50.0f);
    auto place = [&](const char* name, glm::vec3 at, glm::vec3 size) -> MeshRenderer& {
        SceneObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(at);
        return o.AddComponent<MeshRenderer>(MeshKind::Box, size, Material{});
    };
    place("ahead", {0, 0, 10}, glm::vec3(1.0f));
    place("behind", {0, 0, -10}, glm::vec3(1.0f));
    place("far away", {0, 0, 80}, glm::vec3(1.0f));
    // Its centre is outside, but the long wall reaches into the view.
    place("wall", {-20, 0, 10}, glm::vec3(60.0f, 1.0f, 1.0f));
    // The offset puts the shape in view although the object's pivot is far to the side.
    MeshRenderer& shifted = place("shifted", {30, 0, 10}, glm::vec3(1.0f));
    // Brings the shape to x = 30 - 30 = 0. Culling by the object's position instead of the shape's
    // would lose it.
    shifted.SetOffset({-30, 0, 0});

    std::vector<const MeshRenderer*> visible;
    world.GetSystem<RenderScene>().VisibleRenderers(camera.FrustumPlanes(), visible);
    std::vector<std::string> names;
    for (const MeshRenderer* r : visible) names.push_back(r->Object().Name());
    // The order of the list is no part of the promise, since removal moves entries about, so the
    // names are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"ahead", "shifted", "wall"}));
}

TEST(MaterialBatches, FlagBitsSeparateEveryCombination) {
    std::vector<int> seen;
    // Uses the three lowest bits of the counter as flags. If FlagCombinations grows for a new
    // flag, that flag needs its own line here, or combinations repeat and the test fails.
    for (int bits = 0; bits < Material::FlagCombinations; ++bits) {
        Material m;
        m.Unlit = bits & 1;
        m.Transparent = bits & 2;
        m.Emissive = bits & 4;
        seen.push_back(m.FlagBits());
    }
    std::sort(seen.begin(), seen.end());
    // unique finds only neighbouring duplicates, hence the sort. It returns the end when every
    // value is different.
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end());
    // After the sort the last value is the largest, so no combination reaches the declared count.
    EXPECT_LT(seen.back(), Material::FlagCombinations);
}

TEST(MeshKindNames, RoundTripAndRejectUnknown) {
    // Count marks the end of the enum, so a newly added kind is covered by itself and fails until
    // its name can be read back.
    for (int k = 0; k < static_cast<int>(MeshKind::Count); ++k) {
        const auto kind = static_cast<MeshKind>(k);
        EXPECT_EQ(MeshKindFromName(MeshKindName(kind)), kind);
    }
    EXPECT_FALSE(MeshKindFromName("teapot").has_value());
    // The enumerator's own spelling is not an accepted name, so lookups must use the text that
    // MeshKindName gives.
    EXPECT_FALSE(MeshKindFromName("Box").has_value());
}

}  // namespace
}  // namespace platform
