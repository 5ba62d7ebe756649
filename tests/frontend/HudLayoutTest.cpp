// What the HUD painter draws is what the pointer presses: the painted button bodies sit where the UI's
// hit test finds the buttons, clicks made with window events through the letterbox reach them, and the
// painted look follows the button's state.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/HudLayout.h"
#include "frontend/InputMapper.h"
#include "platform/core/World.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"

namespace frontend {
namespace {

using namespace platform;

// Each test builds a small widget tree in a real World, has HudLayout::Build turn it into a flat
// list of HudShape and compares that list with the rects, hits and click counts of the live UI. A
// list is a snapshot, so a test builds a new one after changing a widget. Shapes lead back to
// their widget through the Source pointer, and their place among that widget's shapes tells what
// they are: for a button 0 is the base, 1 the body and 2 the shine.
constexpr double kFrame = 1.0 / 60.0;
constexpr glm::vec4 kBlue{0.2f, 0.6f, 1.0f, 1.0f};

struct HudFixture : ::testing::Test {
    World world;
    // The members below are initialised from world, so world has to stay declared first.
    UISystem& ui = world.GetSystem<UISystem>();
    SceneObject& canvasObject = world.CreateObject("HUD");
    UICanvas& canvas = canvasObject.AddComponent<UICanvas>();  // laid out for 1080 x 1920
    HudStyle style;

    // Half the canvas layout in both directions, so a length in canvas units comes out halved in
    // screen pixels throughout these tests.
    HudFixture() { ui.SetScreenSize({540.0f, 960.0f}); }

    // topLeft and size are in canvas units, measured from the parent's top-left corner with y
    // growing downwards.
    UIRect& Widget(const char* name, SceneObject& parent, glm::vec2 topLeft, glm::vec2 size) {
        SceneObject& o = world.CreateObject(name, &parent);
        UIRect& r = o.AddComponent<UIRect>();
        r.Set(glm::vec2(0.0f), glm::vec2(0.0f), glm::vec2(0.0f), topLeft, size);
        return r;
    }
    // A button with a coloured image and an icon as its child. For a size of 300 x 300 the icon
    // starts at 75, 30 inside the button and is 150 x 150. It has a rect of its own, so its shape
    // is not among those Of returns for the button.
    UIButton& Button(const char* name, glm::vec2 topLeft, glm::vec2 size) {
        UIRect& r = Widget(name, canvasObject, topLeft, size);
        r.Object().AddComponent<UIImage>().SetColor(kBlue);
        UIRect& icon = Widget("Icon", r.Object(), {size.x * 0.25f, size.y * 0.1f}, size * 0.5f);
        icon.Object().AddComponent<UIImage>().SetSprite("guest");
        return r.Object().AddComponent<UIButton>();
    }
    std::vector<HudShape> Shapes() {
        std::vector<HudShape> out;
        HudLayout::Build(world, style, out);
        return out;
    }
    /// The shapes painted for `widget` itself, in painting order.
    static std::vector<HudShape> Of(const std::vector<HudShape>& all, const Component& widget) {
        std::vector<HudShape> out;
        const UIRect* rect = widget.GetComponent<UIRect>();
        for (const HudShape& s : all)
            if (s.Source == rect)
                out.push_back(s);
        return out;
    }
};

TEST_F(HudFixture, PaintedButtonsAreWhereTheHitTestFindsThem) {
    UIButton& add = Button("Add", {100, 1500}, {300, 300});
    UIButton& merge = Button("Merge", {600, 1500}, {300, 300});
    const std::vector<HudShape> all = Shapes();
    for (UIButton* b : {&add, &merge}) {
        const std::vector<HudShape> mine = Of(all, *b);
        // Stops the test before the indexing below could run past the end.
        ASSERT_EQ(mine.size(), 3u) << "a base, the body and its shine";
        const HudShape& body = mine[1];
        EXPECT_EQ(body.Color, kBlue);
        // The canvas halves the 1080-wide layout onto the 540-wide screen.
        EXPECT_EQ(body.Rect, b->GetComponent<UIRect>()->ScreenRect());
        EXPECT_FLOAT_EQ(body.Rect.Width(), 150.0f);
        // The centre and two opposite corners, drawn in by 2 pixels to stay off the border. For
        // Add, whose body spans 50, 750 to 200, 900, these are 125, 825, then 52, 752 and 198,
        // 898.
        for (glm::vec2 p :
             {body.Rect.Center(), body.Rect.min + glm::vec2(2.0f), body.Rect.max - glm::vec2(2.0f)}) {
            UIRect* hit = ui.HitTest(p);
            ASSERT_NE(hit, nullptr);
            // The centre may land on the icon lying over the body, so a child of the button counts
            // as a hit too.
            EXPECT_TRUE(&hit->Object() == &b->Object() || hit->Object().IsChildOf(&b->Object()))
                << b->Object().Name() << " at " << p.x << "," << p.y;
        }
        // The painted base under the body is the key's depth, not a wider target.
        EXPECT_EQ(ui.HitTest({body.Rect.Center().x, body.Rect.max.y + 5.0f}), nullptr);
    }
}

TEST_F(HudFixture, ClicksFromWindowEventsReachThePaintedButton) {
    UIButton& add = Button("Add", {100, 1500}, {300, 300});
    UIButton& locked = Button("Locked", {600, 1500}, {300, 300});
    locked.SetInteractable(false);
    world.Step(kFrame);

    // The 540 x 960 screen letterboxed in a 1280 x 960 window.
    InputMapper mapper;
    // The game area fits at full scale with 370 pixels of bar on the left, so Add's centre at 125,
    // 825 becomes window point 495, 825.
    Letterbox box = Letterbox::Fit({1280, 960}, {540, 960});
    mapper.SetLetterbox(box);
    auto click = [&](glm::vec2 screen) {
        const glm::vec2 window = box.ToWindow(screen);
        // Press and release both arrive before the single step below, so a click must count even
        // when it fits within one frame.
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<int>(window.x);
            e.button.y = static_cast<int>(window.y);
            mapper.Handle(e, world.GetInput());
        }
        world.Step(kFrame);
    };
    // Taken once for all three clicks: the positions are read from this list, not from the
    // buttons.
    const std::vector<HudShape> all = Shapes();
    click(Of(all, add)[1].Rect.Center());
    click(Of(all, locked)[1].Rect.Center());
    EXPECT_EQ(add.ClickCount(), 1);
    EXPECT_EQ(locked.ClickCount(), 0);
    // Just outside the painted body, nothing.
    click({Of(all, add)[1].Rect.max.x + 3.0f, Of(all, add)[1].Rect.Center().y});
    EXPECT_EQ(add.ClickCount(), 1);
}

TEST_F(HudFixture, TheLookFollowsTheButtonsState) {
    UIButton& b = Button("Add", {100, 1500}, {300, 300});
    const std::vector<HudShape> idle = Of(Shapes(), b);

    b.SetInteractable(false);
    const std::vector<HudShape> locked = Of(Shapes(), b);
    const glm::vec4 grey = locked[1].Color;
    // The spread between the strongest and weakest channel measures colourfulness. kBlue has 1.0 -
    // 0.2 = 0.8, so the locked body must stay under 0.4.
    EXPECT_LT(std::max({grey.r, grey.g, grey.b}) - std::min({grey.r, grey.g, grey.b}),
              0.5f * (kBlue.b - kBlue.r))
        << "a button that cannot be pressed loses most of its colour";
    EXPECT_LT(grey.b, kBlue.b);
    b.SetInteractable(true);

    // Held down: the body and everything on it sink into the base, which stays.
    world.GetInput().PushPointer({PointerPhase::Down, idle[1].Rect.Center()});
    world.Step(kFrame);
    ASSERT_TRUE(b.IsPressed());
    const std::vector<HudShape> all = Shapes();
    const std::vector<HudShape> pressed = Of(all, b);
    EXPECT_EQ(pressed[0].Rect, idle[0].Rect);
    EXPECT_GT(pressed[1].Rect.min.y, idle[1].Rect.min.y);
    // Only the painting sinks: the icon's ScreenRect stays at its layout place, which makes it the
    // reference for the painted shape.
    const UIRect* icon = b.Object().FindChild("Icon")->GetComponent<UIRect>();
    const auto iconShape =
        std::find_if(all.begin(), all.end(), [&](const HudShape& s) { return s.Source == icon; });
    ASSERT_NE(iconShape, all.end());
    EXPECT_GT(iconShape->Rect.min.y, icon->ScreenRect().min.y);
}

TEST_F(HudFixture, TextIsSizedForTheScreenAndOrderedAfterItsBackground) {
    UIRect& label = Widget("Coins", canvasObject, {100, 100}, {400, 100});
    label.Object().AddComponent<UIImage>().SetColor({0, 0, 0, 0.4f});
    UIText& text = label.Object().AddComponent<UIText>();
    text.SetText("1234567");
    text.SetFontSize(60.0f);
    std::vector<HudShape> mine = Of(Shapes(), label);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[0].Type, HudShape::Kind::RoundedRect);
    EXPECT_EQ(mine[1].Type, HudShape::Kind::Text);
    EXPECT_EQ(mine[1].Text, "1234567");
    EXPECT_FLOAT_EQ(mine[1].FontSize, 30.0f) << "60 canvas units on a half-scale canvas";

    // A pulse that scales the counter scales its digits too.
    label.GetTransform().SetLocalScale(glm::vec3(1.5f));
    mine = Of(Shapes(), label);
    // Canvas scale and the widget's own scale multiply: 60 * 0.5 * 1.5 = 45.
    EXPECT_FLOAT_EQ(mine[1].FontSize, 45.0f);
}

TEST_F(HudFixture, SlidersFillByTheirValueAndClipsCarryThrough) {
    UIRect& bar = Widget("Progress", canvasObject, {140, 200}, {800, 40});
    UISlider& slider = bar.Object().AddComponent<UISlider>();
    slider.SetInteractable(false);
    slider.SetValue(0.25f);
    std::vector<HudShape> mine = Of(Shapes(), bar);
    ASSERT_EQ(mine.size(), 2u) << "a track of its own and the fill; no knob on a progress bar";
    // The 800-unit bar is 400 pixels wide on screen, so a quarter fills 100 of them, starting at
    // the track's left edge.
    EXPECT_FLOAT_EQ(mine[1].Rect.Width(), 0.25f * 400.0f);
    EXPECT_EQ(mine[1].Rect.min, mine[0].Rect.min);
    slider.SetDirection(UISliderDirection::RightToLeft);
    mine = Of(Shapes(), bar);
    // Filling from the other end keeps the right edges together: the track spans x 70 to 470, the
    // fill 370 to 470.
    EXPECT_EQ(mine[1].Rect.max, mine[0].Rect.max);

    UIRect& strip = Widget("Strip", canvasObject, {0, 600}, {500, 200});
    strip.SetClipsChildren(true);
    // The card reaches past its parent on purpose: on screen it spans x 150 to 350 while the strip
    // ends at 250, so its shape has to carry the strip's rect as its clip.
    UIRect& card = Widget("Card", strip.Object(), {300, 0}, {400, 200});
    card.Object().AddComponent<UIImage>();
    const std::vector<HudShape> cards = Of(Shapes(), card);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].Clip, strip.ScreenRect());
}

}  // namespace
}  // namespace frontend
