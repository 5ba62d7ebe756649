/*
 * Checks where widgets land on screen, by comparing their rectangles with ones worked out by hand
 * in canvas units and multiplied by the canvas scale. One table of anchor layouts serves both the
 * resize test and the hidden canvas test: the widgets are built from it in order, and CheckAll
 * pairs them with it again by index. The later tests build rows with a layout group and look at
 * when a change shows: at once after RebuildNow, otherwise in the next frame. Y grows downwards
 * throughout, so min is the top left corner.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/core/Transform.h"
#include "platform/ui/UILayout.h"
#include "platform/ui/UILayoutGroup.h"
#include "platform/ui/UIText.h"
#include "platform/ui/UITextMetrics.h"

using namespace platform;
using namespace platform::uitest;

namespace {

// The tolerance leaves room for float rounding after scaling. All four edges are checked even if
// one fails, so a shifted rectangle can be told from one of the wrong size.
void ExpectRect(const Rect2D& actual, const Rect2D& expected, const std::string& what) {
    constexpr float kTol = 0.01f;
    EXPECT_NEAR(actual.min.x, expected.min.x, kTol) << what;
    EXPECT_NEAR(actual.min.y, expected.min.y, kTol) << what;
    EXPECT_NEAR(actual.max.x, expected.max.x, kTol) << what;
    EXPECT_NEAR(actual.max.y, expected.max.y, kTol) << what;
}

// Scaling both corners about the origin is enough because canvas and screen share their top left
// corner: {110, 210}..{490, 490} at 0.5 becomes {55, 105}..{245, 245}.
Rect2D Scaled(Rect2D r, float s) {
    return {r.min * s, r.max * s};
}

struct AnchorCase {
    const char* name;
    // The braces give, in order, the low anchor, the high anchor, the pivot, the position and the
    // size. Anchors and pivot are fractions from 0 to 1, and the size is added to the span between
    // the anchors, so it is the plain size where the two anchors meet.
    Layout layout;
    // The expected rectangle in canvas units, for a canvas of size c.
    Rect2D (*expected)(glm::vec2 c);
};

const std::vector<AnchorCase>& AnchorCases() {
    static const std::vector<AnchorCase> cases = {
        {"stretch with insets",
         {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}},
         [](glm::vec2 c) {
             // On a 1080 wide canvas the span is 1080 and the size of -40 leaves 1040, centred on
             // 540: 20..1060.
             return Rect2D{{20, 30}, {c.x - 20, c.y - 30}};
         }},
        {"top-left corner",
         {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}},
         [](glm::vec2) {
             return Rect2D{{10, 20}, {110, 70}};
         }},
        {"bottom-right corner",
         {{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
         [](glm::vec2 c) {
             // On 1080x1920 the pivot, here the widget's own bottom right corner, sits at (1070,
             // 1900), and the size reaches back from it to (970, 1850).
             return Rect2D{{c.x - 110, c.y - 70}, {c.x - 10, c.y - 20}};
         }},
        {"centre",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         [](glm::vec2 c) {
             return Rect2D{c / 2.0f - glm::vec2(100, 50), c / 2.0f + glm::vec2(100, 50)};
         }},
        {"centre anchor, bottom-left pivot",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {30, 0}, {200, 100}},
         [](glm::vec2 c) {
             // A pivot of (0, 1) is the bottom left corner, so the widget extends right and up
             // from its position. On 1080x1920 that is 570..770 by 860..960.
             return Rect2D{{c.x / 2 + 30, c.y / 2 - 100}, {c.x / 2 + 230, c.y / 2}};
         }},
        {"top bar stretched across",
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}},
         [](glm::vec2 c) {
             // The anchors are apart across but together downwards, so 0 means the full width
             // while 150 is the real height.
             return Rect2D{{0, 0}, {c.x, 150}};
         }},
        {"bottom-centre button",
         {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {300, 120}},
         [](glm::vec2 c) {
             return Rect2D{{c.x / 2 - 150, c.y - 220}, {c.x / 2 + 150, c.y - 100}};
         }},
    };
    return cases;
}

// Pixels must equal canvas units times scale; a new entry has to keep the three in step.
struct Screen {
    glm::vec2 pixels;
    float scale;       // Expand on a 1080x1920 reference
    glm::vec2 canvas;  // canvas units
};
const Screen kReference{{1080, 1920}, 1.0f, {1080, 1920}};
// The width ratio is 540 / 1080 = 0.5 and the height ratio 1200 / 1920 = 0.625. The smaller one
// wins, and 1200 / 0.5 gives the 2400 units of height.
const Screen kTallHalf{{540, 1200}, 0.5f, {1080, 2400}};  // a taller phone at half the pixels

// Expects rects[i] to have been built from entry i of the anchor table. It is called with no frame
// in between, so a rectangle must be right as soon as the screen size or visibility has changed.
void CheckAll(UIScene& s, const std::vector<UIRect*>& rects, const Screen& screen, const char* when) {
    EXPECT_FLOAT_EQ(s.canvas.ScaleFactor(), screen.scale) << when;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const AnchorCase& c = AnchorCases()[i];
        ExpectRect(rects[i]->ScreenRect(), Scaled(c.expected(screen.canvas), screen.scale),
                   std::string(c.name) + " (" + when + ")");
        // The anchored position is what the layout said, whatever the screen.
        EXPECT_NEAR(rects[i]->AnchoredPosition().x, c.layout.position.x, 1e-3f) << c.name << " " << when;
        EXPECT_NEAR(rects[i]->AnchoredPosition().y, c.layout.position.y, 1e-3f) << c.name << " " << when;
    }
}

}  // namespace

TEST(UILayout, AnchoredRectanglesFollowTheScreenSize) {
    // Starting from each screen in turn makes the resize go both ways, to the smaller pixel size
    // and to the larger one.
    for (const Screen& first : {kReference, kTallHalf}) {
        UIScene s(first.pixels);
        std::vector<UIRect*> rects;
        for (const AnchorCase& c : AnchorCases()) rects.push_back(&s.Widget(c.name, c.layout));
        CheckAll(s, rects, first, "built on this screen");
        // The same widgets after the window changes size: anchors hold, nothing drifts.
        const Screen& second = first.pixels == kReference.pixels ? kTallHalf : kReference;
        s.ui.SetScreenSize(second.pixels);
        CheckAll(s, rects, second, "after a resize");
        s.ui.SetScreenSize(first.pixels);
        CheckAll(s, rects, first, "resized back");
    }
}

TEST(UILayout, ScaleModesFitTheReferenceLayout) {
    const glm::vec2 ref{1080, 1920};
    struct Case {
        glm::vec2 screen;
        UIScaleMode mode;
        float match;
        float expected;
    };
    const Case cases[] = {
        {{540, 960}, UIScaleMode::Expand, 0, 0.5f},
        {{1440, 2560}, UIScaleMode::Expand, 0, 1440.0f / 1080.0f},
        {{1080, 2400}, UIScaleMode::Expand, 0, 1.0f},             // taller: the width decides
        {{1200, 1920}, UIScaleMode::Expand, 0, 1.0f},             // wider: the height decides
        {{540, 1200}, UIScaleMode::MatchWidthOrHeight, 0, 0.5f},  // width
        {{540, 1200}, UIScaleMode::MatchWidthOrHeight, 1, 0.625f},
        {{540, 1200}, UIScaleMode::MatchWidthOrHeight, 0.5f, std::sqrt(0.5f * 0.625f)},
        {{540, 1200}, UIScaleMode::ConstantPixelSize, 0, 2.0f},
    };
    for (const Case& c : cases) {
        // The 2.0 is passed in every case, but only ConstantPixelSize may use it. At match 0.5 the
        // result is the geometric mean of 0.5 and 0.625, about 0.5590; the plain average, 0.5625,
        // would fail the tolerance.
        EXPECT_NEAR(UICanvas::ComputeScale(c.screen, ref, c.mode, c.match, 2.0f), c.expected, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " mode " << static_cast<int>(c.mode);
    }
    // Both ratios are zero here. A scale of zero would turn any division of pixels by the scale
    // into infinity or NaN, so it has to stay positive.
    const float minimised = UICanvas::ComputeScale({0, 0}, ref, UIScaleMode::Expand, 0, 1);
    EXPECT_GT(minimised, 0.0f);
    EXPECT_TRUE(std::isfinite(minimised));
}

TEST(UILayout, ChildrenHangInTheirParentAndFollowItsPivot) {
    UIScene s({540, 960});  // scale 0.5: screen rectangles are half the canvas units
    UIRect& panel = s.Widget("Panel", At({100, 200}, {400, 300}));
    UIRect& inset = s.Widget("Inset", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &panel.Object());
    // Offsets are measured from each corner's anchor, so the far corner needs negative numbers to
    // move inwards.
    inset.SetOffsetMin({10, 10});
    inset.SetOffsetMax({-10, -10});
    UIRect& badge = s.Widget("Badge", {{1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50}}, &panel.Object());

    ExpectRect(inset.ScreenRect(), Scaled({{110, 210}, {490, 490}}, 0.5f), "inset");
    ExpectRect(badge.ScreenRect(), Scaled({{450, 450}, {500, 500}}, 0.5f), "badge");
    EXPECT_EQ(inset.OffsetMin(), glm::vec2(10, 10));
    EXPECT_EQ(inset.OffsetMax(), glm::vec2(-10, -10));

    // A new pivot keeps the anchored position: the panel moves so that its centre is where its corner
    // was, and the children go with it.
    panel.SetPivot({0.5f, 0.5f});
    // The anchored position is still (100, 200), now the centre of a 400x300 panel: 100 - 200 =
    // -100 and 200 - 150 = 50.
    ExpectRect(panel.ScreenRect(), Scaled({{-100, 50}, {300, 350}}, 0.5f), "panel after pivot");
    ExpectRect(inset.ScreenRect(), Scaled({{-90, 60}, {290, 340}}, 0.5f), "inset after pivot");
    ExpectRect(badge.ScreenRect(), Scaled({{250, 300}, {300, 350}}, 0.5f), "badge after pivot");

    // Growing the panel keeps each child on its anchors.
    panel.SetSizeDelta({600, 300});
    // A width of 600 about x = 100 spans -200..400. The inset stays 10 inside both edges, and the
    // badge keeps its 50 units at the right one.
    ExpectRect(inset.ScreenRect(), Scaled({{-190, 60}, {390, 340}}, 0.5f), "inset after growth");
    ExpectRect(badge.ScreenRect(), Scaled({{350, 300}, {400, 350}}, 0.5f), "badge after growth");
}

TEST(UILayout, MovingTheTransformMovesTheWidget) {
    UIScene s({540, 960});
    UIRect& popup = s.Widget("Popup", At({0, 0}, {80, 40}));
    popup.SetPivot({0.5f, 0.5f});
    // A money popup is placed at a screen point through its Transform's world position.
    popup.GetTransform().SetPosition({300.0f, 500.0f, 0.0f});
    // World positions are in pixels and place the pivot. At scale 0.5 the 80x40 popup is 40x20
    // pixels, so it reaches 20 and 10 to either side of (300, 500).
    ExpectRect(popup.ScreenRect(), {{280, 490}, {320, 510}}, "placed by world position");
    EXPECT_NEAR(popup.AnchoredPosition().x, 600.0f, 1e-3f);  // in canvas units, at scale 0.5
    // A pulse animation scales the Transform about the pivot.
    popup.GetTransform().SetLocalScale({2.0f, 2.0f, 1.0f});
    ExpectRect(popup.ScreenRect(), {{260, 480}, {340, 520}}, "scaled about its pivot");
}

TEST(UILayout, CopiesOfAWidgetTreeLandWhereTheOriginalIs) {
    UIScene s;
    UIRect& panel = s.Widget("Panel", {{1, 0}, {1, 0}, {1, 0}, {-20, 40}, {300, 200}});
    UIRect& label = s.Widget("Label", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-20, 50}}, &panel.Object());
    SceneObject& copy = s.world.Instantiate(panel.Object(), &s.canvasObject);
    UIRect* copyLabel = copy.FindChild("Label")->GetComponent<UIRect>();
    ExpectRect(copy.GetComponent<UIRect>()->ScreenRect(), panel.ScreenRect(), "copied panel");
    ExpectRect(copyLabel->ScreenRect(), label.ScreenRect(), "copied label");
    // Resizing the copy must leave the original alone: the two may start out alike but share no
    // layout.
    copy.GetComponent<UIRect>()->SetSizeDelta({500, 200});
    EXPECT_EQ(panel.Size(), glm::vec2(300, 200));
}

namespace {
// A coin counter: an icon and a number in a row, the row sized to fit, hanging from the top right.
struct Counter {
    UIRect* group;
    UIRect* icon;
    UIRect* number;
    UIText* text;
};

Counter MakeCounter(UIScene& s) {
    Counter c{};
    // The width of 10 is a placeholder, since the row is fitted to its children. The pivot at the
    // top right makes that fitted width grow to the left.
    c.group = &s.Widget("Coins", {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {10, 80}});
    auto& layout = c.group->Object().AddComponent<UILayoutGroup>();
    layout.SetSpacing(8);
    layout.SetPadding({10, 8, 10, 8});
    layout.SetFitToChildren(true);
    c.icon = &s.Widget("Icon", At({0, 0}, {64, 64}), &c.group->Object());
    c.number = &s.Widget("Number", At({0, 0}, {0, 48}), &c.group->Object());
    c.text = &c.number->Object().AddComponent<UIText>();
    c.text->SetFontSize(40);
    // The width follows the text and the height stays at 48, so the number's starting width of 0
    // does not matter.
    c.text->SetFit(true, false);
    c.text->SetText("0");
    return c;
}

// The 40 repeats the font size set in MakeCounter; the two must change together or the expected
// widths go wrong.
float TextWidth(std::size_t chars) {
    return static_cast<float>(chars) * 40.0f * UITextMetrics::EstimatedAdvance;
}

// Changes the number in its frame tick and reads the layout at once, as the coin counter does.
struct Payout : Component {
    Counter* counter = nullptr;
    bool rebuild = false;
    float widthBefore = -1, widthAfter = -1, numberLeft = -1;
    void OnFrame() override {
        // The fields start at -1, and a real width is never negative, so the change and the
        // measurements happen on the first tick only.
        if (widthAfter >= 0)
            return;
        counter->text->SetText("1234567");
        // Read after the new text is set, to show that setting a text does not lay out the row by
        // itself.
        widthBefore = counter->group->Size().x;
        if (rebuild)
            UILayout::RebuildNow(*counter->group);
        widthAfter = counter->group->Size().x;
        // Taken from the row's left edge, so it holds the number's offset within the row however
        // far the row has grown.
        numberLeft = counter->number->ScreenRect().min.x - counter->group->ScreenRect().min.x;
    }
};
}  // namespace

TEST(UILayout, RebuildNowUpdatesTheRowWithinTheFrame) {
    UIScene s;
    Counter c = MakeCounter(s);
    s.Frame();  // the input phase lays out what was built
    // Left padding, icon, spacing, one digit, right padding.
    const float small = 10 + 64 + 8 + TextWidth(1) + 10;
    EXPECT_NEAR(c.group->Size().x, small, 1e-3f);
    ExpectRect(c.group->ScreenRect(), {{1080 - small, 0}, {1080, 80}}, "counter at the top right");

    auto& payout = s.world.CreateObject("Payout").AddComponent<Payout>();
    payout.counter = &c;
    payout.rebuild = true;
    s.Frame();
    const float wide = 10 + 64 + 8 + TextWidth(7) + 10;
    EXPECT_NEAR(payout.widthBefore, small, 1e-3f);
    EXPECT_NEAR(payout.widthAfter, wide, 1e-3f);
    // Padding, icon and spacing put the number 82 units in. Its offset does not depend on how many
    // digits it has.
    EXPECT_NEAR(payout.numberLeft, 10 + 64 + 8, 1e-3f);
    // The row grew to the left: its right edge stays on the screen's.
    EXPECT_NEAR(c.group->ScreenRect().max.x, 1080.0f, 1e-3f);
    EXPECT_NEAR(c.number->ScreenRect().max.x, 1080.0f - 10.0f, 1e-3f);
}

TEST(UILayout, WithoutRebuildNowTheRowCatchesUpNextFrame) {
    UIScene s;
    Counter c = MakeCounter(s);
    s.Frame();
    auto& payout = s.world.CreateObject("Payout").AddComponent<Payout>();
    payout.counter = &c;
    s.Frame();
    const float small = 10 + 64 + 8 + TextWidth(1) + 10;
    EXPECT_NEAR(payout.widthAfter, small, 1e-3f);  // stale for the rest of that frame
    // The layout pass comes before the components tick, so the text changed in the previous tick
    // is first seen here.
    s.Frame();
    EXPECT_NEAR(c.group->Size().x, 10 + 64 + 8 + TextWidth(7) + 10, 1e-3f);
}

TEST(UILayout, RowSkipsHiddenChildrenAndCentresAcross) {
    UIScene s;
    UIRect& row = s.Widget("Row", At({0, 0}, {500, 100}));
    auto& layout = row.Object().AddComponent<UILayoutGroup>();
    layout.SetSpacing(10);
    layout.SetAlign(UILayoutAlign::Center, UILayoutAlign::Center);
    UIRect& a = s.Widget("A", At({0, 0}, {100, 40}), &row.Object());
    UIRect& hidden = s.Widget("Hidden", At({0, 0}, {100, 40}), &row.Object());
    // Stretched over the row its size is 500 - 400 by 100 - 40. Once the group has moved its
    // anchors together, a size of -400 would no longer mean 100, so the group must rewrite it to
    // keep the widget as large as it was.
    UIRect& b = s.Widget("B", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-400, -40}}, &row.Object());  // 100x60
    hidden.Object().SetActive(false);
    UILayout::RebuildNow(row);
    // 100 + 10 + 100 = 210 wide, centred in 500: starts at 145.
    ExpectRect(a.ScreenRect(), {{145, 30}, {245, 70}}, "first");
    ExpectRect(b.ScreenRect(), {{255, 20}, {355, 80}}, "second keeps its size, anchors moved");
}

TEST(UILayout, WidgetsBuiltUnderAHiddenCanvasLandRightWhenItShows) {
    UIScene s;
    s.canvasObject.SetActive(false);
    std::vector<UIRect*> rects;
    // Built while the canvas is inactive and before the screen changes, so neither the first
    // layout nor the resize may be lost by the time it is shown.
    for (const AnchorCase& c : AnchorCases()) rects.push_back(&s.Widget(c.name, c.layout));
    s.ui.SetScreenSize(kTallHalf.pixels);  // the window changed while the HUD was hidden
    s.canvasObject.SetActive(true);
    CheckAll(s, rects, kTallHalf, "shown after a resize");
}
