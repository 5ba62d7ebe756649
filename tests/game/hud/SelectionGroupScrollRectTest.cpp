// The selection strip driven the way a player drives it: a press on the strip through the HUD's hit
// test, pointer moves over frames, a release.
#include <gtest/gtest.h>

#include <algorithm>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/hud/SelectionGroupScrollRect.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIPointerTrigger.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

using game::SelectionGroupScrollRect;
using platform::PointerPhase;
using platform::UIRect;

namespace {

/// A selection row on a portrait HUD: a viewport 800 units wide centred in a row 1000 wide, and beside
/// it (both children of the row, both centre-pivoted) a strip of the given width whose anchor is the
/// viewport's left edge and whose left edge starts there, so set-up leaves its offsets as they are. The
/// scroller sits on the row.
struct ScrollScene {
    platform::World world;
    platform::UISystem& ui;
    platform::UICanvas& canvas;
    UIRect& row;
    UIRect& viewport;
    UIRect& content;
    SelectionGroupScrollRect& scroller;

    explicit ScrollScene(float contentWidth, glm::vec2 screen = {1080.0f, 1920.0f})
        : ui(world.GetSystem<platform::UISystem>()),
          canvas(world.CreateObject("Canvas").AddComponent<platform::UICanvas>()),
          row(Widget("Row", canvas.Object(), glm::vec2(0.0f), {540.0f, 1600.0f}, {1000.0f, 300.0f})),
          viewport(Widget("Viewport", row.Object(), glm::vec2(0.5f), {0.0f, 0.0f}, {800.0f, 200.0f})),
          content(Widget("Content", row.Object(), {0.1f, 0.5f}, {contentWidth / 2.0f, 0.0f},
                         {contentWidth, 200.0f})),
          scroller(row.Object().AddComponent<SelectionGroupScrollRect>()) {
        ui.SetScreenSize(screen);
        scroller.content = &content;
        scroller.viewport = &viewport;
        Frame();
    }

    /// Point anchors at `anchor` (a fraction of the parent, (0,0) its top left), pivot at the centre.
    UIRect& Widget(const char* name, platform::SceneObject& parent, glm::vec2 anchor, glm::vec2 position,
                   glm::vec2 size) {
        UIRect& r = world.CreateObject(name, &parent).AddComponent<UIRect>();
        r.Set(anchor, anchor, glm::vec2(0.5f), position, size);
        return r;
    }

    void Frame() { world.Step(1.0 / 60.0); }
    float Scale() const { return canvas.ScaleFactor(); }
    float StripX() const { return content.GetTransform().LocalPosition().x; }
    glm::vec2 PressPoint() const { return viewport.ScreenCenter(); }
    /// The press point moved `units` of the row sideways.
    glm::vec2 Beside(glm::vec2 start, float units) const { return start + glm::vec2(units * Scale(), 0.0f); }

    void Press(glm::vec2 at) {
        world.GetInput().PushPointer({PointerPhase::Down, at});
        Frame();
    }
    void MoveTo(glm::vec2 at) {
        world.GetInput().MovePointer(at);
        Frame();
    }
    void Release(glm::vec2 at) {
        world.GetInput().PushPointer({PointerPhase::Up, at});
        Frame();
    }
    /// Presses on the viewport's centre and moves the pointer `units` of the row sideways over `steps`
    /// frames; the pointer stays down.
    void Drag(float units, int steps = 1) {
        const glm::vec2 start = PressPoint();
        Press(start);
        for (int i = 1; i <= steps; ++i) MoveTo(Beside(start, units * i / steps));
    }
};

}  // namespace

// On screens where a canvas unit is one, half and two pixels, the strip follows the pointer one-to-one
// in its row's units until an edge meets the viewport's edge on the same side, and not a unit further.
// It starts with its left edge on the viewport's, at x = 600; its right edge meets at x = -600.
TEST(SelectionGroupScrollRect, WideStripFollowsThePointerUntilAnEdgeMeetsTheViewport) {
    for (glm::vec2 screen : {glm::vec2(1080, 1920), glm::vec2(540, 960), glm::vec2(2160, 3840)}) {
        SCOPED_TRACE(::testing::Message() << "screen " << screen.x << "x" << screen.y);
        ScrollScene s(2000.0f, screen);
        s.scroller.Initialize();
        ASSERT_TRUE(s.scroller.IsInitialized());
        const glm::vec2 start = s.PressPoint();
        s.Press(start);
        EXPECT_TRUE(s.scroller.IsScrolling());
        EXPECT_NEAR(s.StripX(), 600.0f, 1e-3f);

        s.MoveTo(s.Beside(start, 250.0f));
        EXPECT_NEAR(s.StripX(), 600.0f, 1e-3f);
        EXPECT_NEAR(s.content.ScreenRect().min.x, s.viewport.ScreenRect().min.x, 1e-2f);

        for (int i = 1; i <= 10; ++i) {
            s.MoveTo(s.Beside(start, -150.0f * i));
            EXPECT_NEAR(s.StripX(), std::max(600.0f - 150.0f * i, -600.0f), 1e-3f) << "step " << i;
        }
        EXPECT_NEAR(s.content.ScreenRect().max.x, s.viewport.ScreenRect().max.x, 1e-2f);

        for (float units : {-900.0f, -300.0f, 0.0f, 2500.0f}) {
            s.MoveTo(s.Beside(start, units));
            EXPECT_NEAR(s.StripX(), std::clamp(600.0f + units, -600.0f, 600.0f), 1e-3f)
                << "pointer at " << units;
        }
    }
}

TEST(SelectionGroupScrollRect, AfterAnOvershootThePointerComesBackTheWholeWayBeforeTheStripMoves) {
    ScrollScene s(2000.0f);
    s.scroller.Initialize();
    const glm::vec2 start = s.PressPoint();
    s.Press(start);
    struct Step {
        float pointer, strip;
    };
    // 200 units past the lower border, then 300 past the upper one.
    for (Step step : {Step{-1400, -600}, Step{-1300, -600}, Step{-1201, -600}, Step{-1200, -600},
                      Step{-1150, -550}, Step{300, 600}, Step{1, 600}, Step{0, 600}, Step{-50, 550}}) {
        s.MoveTo(s.Beside(start, step.pointer));
        EXPECT_NEAR(s.StripX(), step.strip, 1e-3f) << "pointer at " << step.pointer;
    }
}

// Narrower than the viewport, the strip's lower border (150) lies above its upper border (-150): any
// place below 150 is lifted to 150, and any place at or above it goes to -150.
TEST(SelectionGroupScrollRect, NarrowStripLowerBorderWinsBelowItAndTheUpperBorderAbove) {
    ScrollScene s(500.0f);
    s.scroller.Initialize();
    EXPECT_FLOAT_EQ(s.scroller.MinScrollCoordX(), 150.0f);
    EXPECT_FLOAT_EQ(s.scroller.MaxScrollCoordX(), -150.0f);
    const glm::vec2 start = s.PressPoint();
    s.Press(start);
    EXPECT_FLOAT_EQ(s.StripX(), 150.0f) << "the press frame already places the strip (it starts at -150)";
    struct Step {
        float pointer, strip;
    };
    // The strip was at -150 when the drag began: pointer 300 would put it at 150.
    for (Step step : {Step{-1000, 150}, Step{299, 150}, Step{300, -150}, Step{1000, -150}, Step{0, 150}}) {
        s.MoveTo(s.Beside(start, step.pointer));
        EXPECT_NEAR(s.StripX(), step.strip, 1e-3f) << "pointer at " << step.pointer;
    }
}

TEST(SelectionGroupScrollRect, DragPutsTheStripOnItsParentsLineWithNoDepth) {
    ScrollScene s(2000.0f);
    s.content.SetAnchoredPosition({1000.0f, 40.0f});
    platform::Transform& t = s.content.GetTransform();
    t.SetLocalPosition(t.LocalPosition() + glm::vec3(0.0f, 0.0f, 5.0f));
    s.scroller.Initialize();
    s.Drag(-50.0f);
    EXPECT_EQ(t.LocalPosition(), glm::vec3(550.0f, 0.0f, 0.0f));
}

TEST(SelectionGroupScrollRect, SetUpFoldsTheLeftOffsetIntoTheRightAndBordersFollowTheResult) {
    // Left edge 300 right of the anchor, right edge 1500 right of it; top 60 above the centre line.
    ScrollScene s(1200.0f);
    s.content.SetAnchoredPosition({900.0f, 40.0f});
    ASSERT_FLOAT_EQ(s.content.OffsetMin().x, 300.0f);
    ASSERT_FLOAT_EQ(s.content.OffsetMax().x, 1500.0f);

    s.scroller.Initialize();
    EXPECT_FLOAT_EQ(s.content.OffsetMin().x, 0.0f);
    EXPECT_FLOAT_EQ(s.content.OffsetMax().x, 1800.0f);
    EXPECT_FLOAT_EQ(s.content.OffsetMin().y, -60.0f);
    EXPECT_FLOAT_EQ(s.content.OffsetMax().y, 140.0f);
    EXPECT_FLOAT_EQ(s.content.Size().x, 1800.0f);

    // The borders belong to the strip as set-up left it: its edges meet the viewport's at both ends.
    const glm::vec2 start = s.PressPoint();
    s.Press(start);
    s.MoveTo(s.Beside(start, -5000.0f));
    EXPECT_NEAR(s.content.ScreenRect().max.x, s.viewport.ScreenRect().max.x, 1e-2f);
    s.MoveTo(s.Beside(start, 5000.0f));
    EXPECT_NEAR(s.content.ScreenRect().min.x, s.viewport.ScreenRect().min.x, 1e-2f);
}

TEST(SelectionGroupScrollRect, ReleaseEndsTheDragAndTheNextPressStartsFromWhereTheStripIs) {
    ScrollScene s(2000.0f);
    s.scroller.Initialize();
    s.Drag(-200.0f, 4);
    EXPECT_NEAR(s.StripX(), 400.0f, 1e-3f);

    // Released off the strip; the pointer goes on moving and the strip stays.
    s.Release({10.0f, 10.0f});
    EXPECT_FALSE(s.scroller.IsScrolling());
    s.MoveTo({900.0f, 10.0f});
    EXPECT_NEAR(s.StripX(), 400.0f, 1e-3f);

    s.Drag(100.0f);
    EXPECT_NEAR(s.StripX(), 500.0f, 1e-3f);

    // StopScrolling ends a drag just as a release does.
    s.scroller.StopScrolling();
    s.MoveTo(s.Beside(s.PressPoint(), -400.0f));
    EXPECT_NEAR(s.StripX(), 500.0f, 1e-3f);
}

TEST(SelectionGroupScrollRect, SetUpReplacesAPointerTriggerTheStripAlreadyCarried) {
    ScrollScene s(2000.0f);
    auto& old = s.content.Object().AddComponent<platform::UIPointerTrigger>();
    int oldPresses = 0;
    old.AddOnPointerDown([&] { ++oldPresses; });
    const platform::Ref<platform::UIPointerTrigger> oldRef(&old);

    s.scroller.Initialize();
    EXPECT_TRUE(oldRef.IsEmpty());
    s.Drag(-100.0f);
    EXPECT_EQ(oldPresses, 0);
    EXPECT_NEAR(s.StripX(), 500.0f, 1e-3f);
}

TEST(SelectionGroupScrollRect, SecondSetUpChangesNothing) {
    ScrollScene s(2000.0f);
    s.scroller.Initialize();
    auto* trigger = s.content.Object().GetComponent<platform::UIPointerTrigger>();
    ASSERT_NE(trigger, nullptr);
    const platform::Ref<platform::UIPointerTrigger> triggerRef(trigger);
    // Added after set-up, this runs after set-up's press handler and ends the drag it began; a second
    // set of handlers from a second set-up would run after it and begin the drag again.
    trigger->AddOnPointerDown(s.scroller, &SelectionGroupScrollRect::StopScrolling);

    // A wider viewport would give other borders if they were computed again.
    s.viewport.SetSize({1600.0f, 200.0f});
    s.scroller.Initialize();
    EXPECT_FLOAT_EQ(s.scroller.MinScrollCoordX(), -600.0f);
    EXPECT_FLOAT_EQ(s.scroller.MaxScrollCoordX(), 600.0f);
    EXPECT_EQ(s.content.Object().GetComponent<platform::UIPointerTrigger>(), triggerRef.Get());

    s.Drag(-100.0f);
    EXPECT_FALSE(s.scroller.IsScrolling());
    EXPECT_FLOAT_EQ(s.StripX(), 600.0f);
}

TEST(SelectionGroupScrollRect, WithoutSetUpAPressOnTheStripDoesNothing) {
    ScrollScene s(2000.0f);
    s.content.Object().AddComponent<platform::UIImage>();  // so the strip takes the press all the same
    ASSERT_EQ(s.ui.HitTest(s.PressPoint()), &s.content);
    s.Drag(-300.0f, 3);
    EXPECT_EQ(s.content.Object().GetComponent<platform::UIPointerTrigger>(), nullptr);
    EXPECT_FALSE(s.scroller.IsScrolling());
    EXPECT_FLOAT_EQ(s.StripX(), 600.0f);
}
