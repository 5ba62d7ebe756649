// Weak handles through the slot table: a destroyed target reads empty however its slot is reused.
#include <gtest/gtest.h>

#include "platform/core/World.h"

using namespace platform;

namespace {
constexpr double kFrame = 1.0 / 60.0;
}

TEST(Handle, SlotReusedByANewObjectNeverRevivesAnOldRef) {
    World world;
    auto& a = world.CreateObject("a");
    Ref<SceneObject> ra(&a);
    const std::uint32_t slot = a.HandleSlot();
    world.DestroyImmediate(a);
    EXPECT_FALSE(ra);
    // A Ref taken while the object is being torn down reads empty too (an event handler may do so).
    Ref<SceneObject> late(&a);
    EXPECT_FALSE(late);
    world.Step(kFrame);  // the memory and the slot are given back

    // The next objects take freed slots first; whichever gets a's slot, a's Refs stay empty.
    std::vector<SceneObject*> made;
    for (int i = 0; i < 4; ++i) made.push_back(&world.CreateObject("b" + std::to_string(i)));
    bool reused = false;
    for (SceneObject* b : made) {
        reused = reused || b->HandleSlot() == slot;
        Ref<SceneObject> rb(b);
        EXPECT_TRUE(rb);
        EXPECT_EQ(rb.Get(), b);
        EXPECT_FALSE(rb == ra);
    }
    EXPECT_TRUE(reused);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(late);
    EXPECT_TRUE(ra == Ref<SceneObject>()) << "a destroyed target compares equal to an empty Ref";
}

TEST(Handle, ComponentRefsConvertAndCopiesHaveTheirOwnHandles) {
    World world;
    struct Part : Component {
        PARKLOOP_COMPONENT(Part)
    };
    auto& o = world.CreateObject("o");
    Part& part = o.AddComponent<Part>();
    Ref<Part> rp(&part);
    Ref<Component> rc(rp);
    EXPECT_EQ(rc.Get(), &part);
    SceneObject& copy = world.Instantiate(o);
    Part* copied = copy.GetComponent<Part>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied->HandleSlot(), part.HandleSlot());
    world.DestroyImmediate(o);
    EXPECT_FALSE(rp);
    EXPECT_FALSE(rc);
    EXPECT_TRUE(Ref<Part>(copied)) << "destroying the original leaves the copy's handle alone";
}
