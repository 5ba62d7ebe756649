/*
 * Drives the UI as a player would: a test builds a small scene, queues pointer or key events on
 * the world's input, steps a frame and reads click counts, handler logs or slider values. Queued
 * events have no effect until the next Frame, so a test that expects a click steps one first.
 * Widgets are placed in canvas units but pointer events are in screen pixels; the two differ only
 * in the scenes made at 540x960, where the scale is 0.5. Every test builds its own UIScene, and
 * the button tables build one per case, so no count or held press carries over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITestScene.h"
#include "platform/ui/UIPointerTrigger.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIText.h"

using namespace platform;
using namespace platform::uitest;

namespace {
// Only queues the Down, at a point in screen pixels. A press and its release may both be queued
// before one frame or be split over several, which is how the tests tell a quick tap from a held
// press.
void Press(World& w, glm::vec2 p) {
    w.GetInput().PushPointer({PointerPhase::Down, p});
}
void Release(World& w, glm::vec2 p) {
    w.GetInput().PushPointer({PointerPhase::Up, p});
}
// The component must sit on an object that also has a UIRect, as the pointer is used unchecked.
// The centre comes back in screen pixels, so it can go straight to Press or Release.
glm::vec2 CentreOf(const Component& c) {
    return c.Object().GetComponent<UIRect>()->ScreenCenter();
}
}  // namespace

TEST(UIInput, ClickThroughTheHitTestRunsHandlersInTheInputPhase) {
    UIScene s({540, 960});  // the canvas is scaled: hits are in screen pixels
    UIButton& button = s.Button("Buy", At({440, 860}, {200, 100}));
    std::vector<std::string> log;
    // Reads the click count from its frame tick, so the order of the log shows whether input was
    // handled before the components ticked.
    struct Ticker : Component {
        std::vector<std::string>* log = nullptr;
        UIButton* button = nullptr;
        void OnFrame() override { log->push_back("frame sees " + std::to_string(button->ClickCount())); }
    };
    auto& ticker = s.world.CreateObject("Ticker").AddComponent<Ticker>();
    ticker.log = &log;
    ticker.button = &button;
    button.AddOnClick([&] { log.push_back("click"); });
    s.Frame();
    // The first frame made the ticker log a line of its own; dropping it leaves just the frame of
    // the click to compare.
    log.clear();

    // 440..640 x 860..960 canvas units are 220..320 x 430..480 pixels at scale 0.5.
    EXPECT_EQ(s.ui.HitTest({270, 455}), button.Object().GetComponent<UIRect>());
    // One pixel left of the near edge at 220.
    EXPECT_EQ(s.ui.HitTest({219, 455}), nullptr);
    EXPECT_EQ(s.ui.HitTest({270, 480}), nullptr);  // the far edges belong to the neighbours
    ASSERT_TRUE(s.ui.Click(*button.Object().GetComponent<UIRect>()));
    s.Frame();
    // The count is already 1 when the ticker reads it. Were input handled after the ticks, the log
    // would hold "frame sees 0" and then "click".
    EXPECT_EQ(log, (std::vector<std::string>{"click", "frame sees 1"}));
    s.Frame();
    EXPECT_EQ(button.ClickCount(), 1);  // the events belonged to one frame only
}

// Every cover fills the same 100..400 square as the button below it, so a click on the lower
// button's rectangle falls on both, and the two counts tell which of them took it.
TEST(UIInput, WhatLiesOnTopDecidesWhoIsClicked) {
    enum class Over {
        HiddenButton,
        DisabledButton,
        NonInteractableButton,
        Image,
        ImageLetThrough,
        Label,
        ClippedAway,
        ChildButton
    };
    struct Case {
        const char* name;
        Over over;
        // Zero in both counts means that the press was swallowed: the thing on top took it without
        // clicking, and nothing passed down.
        int underClicks;
        int overClicks;
    };
    const Case cases[] = {
        {"a hidden button lets the press through", Over::HiddenButton, 1, 0},
        {"a disabled button component lets it through", Over::DisabledButton, 1, 0},
        {"a non-interactable button takes it and does not click", Over::NonInteractableButton, 0, 0},
        {"an image blocks", Over::Image, 0, 0},
        {"an image that is no raycast target lets it through", Over::ImageLetThrough, 1, 0},
        {"a label lets it through", Over::Label, 1, 0},
        {"a button clipped away by its parent is not there", Over::ClippedAway, 1, 0},
        {"a child button is above its parent button", Over::ChildButton, 0, 1},
    };
    for (const Case& c : cases) {
        UIScene s;
        UIButton& under = s.Button("Under", At({100, 100}, {300, 300}));
        UIButton* overButton = nullptr;
        switch (c.over) {
            case Over::HiddenButton:
                overButton = &s.Button("Over", At({100, 100}, {300, 300}));
                overButton->Object().SetActive(false);
                break;
            case Over::DisabledButton:
                // Here just the component is switched off and its object stays active, unlike the
                // hidden case above.
                overButton = &s.Widget("Over", At({100, 100}, {300, 300})).Object().AddComponent<UIButton>();
                overButton->SetEnabled(false);
                break;
            case Over::NonInteractableButton:
                overButton = &s.Button("Over", At({100, 100}, {300, 300}));
                overButton->SetInteractable(false);
                break;
            case Over::Image:
                s.Widget("Over", At({100, 100}, {300, 300})).Object().AddComponent<UIImage>();
                break;
            case Over::ImageLetThrough:
                s.Widget("Over", At({100, 100}, {300, 300}))
                    .Object()
                    .AddComponent<UIImage>()
                    .SetRaycastTarget(false);
                break;
            case Over::Label:
                s.Widget("Over", At({100, 100}, {300, 300})).Object().AddComponent<UIText>().SetText("Buy");
                break;
            case Over::ClippedAway: {
                // The viewport spans 600..900 across, and its child at -500 lands on 100..400,
                // exactly over the lower button but wholly outside the viewport. Without the
                // clipping flag the child would be on top there and take the click.
                UIRect& viewport = s.Widget("Viewport", At({600, 100}, {300, 300}));
                viewport.SetClipsChildren(true);
                // Scrolled out of its viewport, over the button below.
                overButton = &s.Button("Over", At({-500, 0}, {300, 300}), &viewport.Object());
                break;
            }
            case Over::ChildButton:
                // Position (0, 0) is relative to the parent, so the child covers its parent
                // completely.
                overButton = &s.Button("Over", At({0, 0}, {300, 300}), &under.Object());
                break;
        }
        s.Frame();
        // True is expected even in the cases where the lower button gets no click, so the result
        // does not tell who took the press; the counts below do.
        ASSERT_TRUE(s.ui.Click(*under.Object().GetComponent<UIRect>())) << c.name;
        s.Frame();
        EXPECT_EQ(under.ClickCount(), c.underClicks) << c.name;
        // The image and label cases have no second button, and their count is taken as zero.
        EXPECT_EQ(overButton ? overButton->ClickCount() : 0, c.overClicks) << c.name;
    }
}

TEST(UIInput, DrawOrderIsCanvasSortThenHierarchyWithLaterSiblingsOnTop) {
    UIScene s;
    UIRect& first = s.Widget("First", At({0, 0}, {200, 200}));
    UIRect& child = s.Widget("Child", At({50, 50}, {50, 50}), &first.Object());
    UIRect& second = s.Widget("Second", At({100, 100}, {200, 200}));
    // The image gives each widget something to draw and something that stops a pointer.
    for (UIRect* r : {&first, &child, &second}) r->Object().AddComponent<UIImage>();
    // A second canvas, enabled later but sorted below the first.
    SceneObject& backObject = s.world.CreateObject("Back");
    backObject.AddComponent<UICanvas>().SetSortOrder(-1);
    // Anchored to all four sides with no inset, so it fills the screen and catches whatever the
    // front canvas leaves open.
    UIRect& back = s.Widget("Backdrop", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, &backObject);
    back.Object().AddComponent<UIImage>();

    std::vector<UIDrawItem> list;
    s.ui.CollectDrawList(list);
    std::vector<std::string> names;
    for (const UIDrawItem& item : list) names.push_back(item.rect->Object().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Backdrop", "First", "Child", "Second"}));
    // Child covers 50..100 and Second starts at 100, so (75, 75) lies on First and Child alone,
    // and the child wins over its parent.
    EXPECT_EQ(s.ui.HitTest({75, 75}), &child);
    EXPECT_EQ(s.ui.HitTest({150, 150}), &second);  // over First and its child's neighbour
    EXPECT_EQ(s.ui.HitTest({10, 10}), &first);
    EXPECT_EQ(s.ui.HitTest({900, 1500}), &back);
}

TEST(UIInput, PressAndReleaseMustMeetOnTheSameButton) {
    UIScene s;
    UIButton& a = s.Button("A", At({0, 0}, {200, 200}));
    UIButton& b = s.Button("B", At({300, 0}, {200, 200}));
    s.Frame();

    // Pressed on A, released on B: neither clicks.
    Press(s.world, CentreOf(a));
    // Down and Up wait for the same frame here, so the pairing has to work within one batch of
    // events as well as across frames.
    Release(s.world, CentreOf(b));
    s.Frame();
    EXPECT_EQ(a.ClickCount(), 0);
    EXPECT_EQ(b.ClickCount(), 0);

    // Held over several frames, released over A again: a click, on the frame of the release.
    Press(s.world, CentreOf(a));
    s.Frame();
    // The pressed state outlasts the frame that took the Down, and it alone does not count as a
    // click.
    EXPECT_TRUE(a.IsPressed());
    s.Frame();
    EXPECT_EQ(a.ClickCount(), 0);
    // A's centre is (100, 100), so this is (140, 140), still inside its 0..200 square. The two
    // events must share a button, not a point.
    Release(s.world, CentreOf(a) + glm::vec2(40, 40));  // anywhere on the button
    s.Frame();
    EXPECT_FALSE(a.IsPressed());
    EXPECT_EQ(a.ClickCount(), 1);

    // Released on empty screen: no click.
    Press(s.world, CentreOf(b));
    Release(s.world, {900, 1500});
    s.Frame();
    EXPECT_EQ(b.ClickCount(), 0);
}

TEST(UIInput, AButtonThatChangesDuringThePressDoesNotClick) {
    struct Case {
        const char* name;
        void (*change)(UIButton&);
    };
    const Case cases[] = {
        {"hidden", [](UIButton& b) { b.Object().SetActive(false); }},
        {"made non-interactable", [](UIButton& b) { b.SetInteractable(false); }},
        {"hidden and shown again",
         [](UIButton& b) {
             // By the time of the release the button looks just as it did at the press, so
             // comparing its state at those two moments would miss this case. Hiding it has to
             // drop the press.
             b.Object().SetActive(false);
             b.Object().SetActive(true);
         }},
    };
    for (const Case& c : cases) {
        UIScene s;
        UIButton& button = s.Button("B", At({0, 0}, {200, 200}));
        s.Frame();
        Press(s.world, {100, 100});
        s.Frame();
        // The change falls between the frame that took the Down and the one that takes the Up,
        // while the button is held.
        c.change(button);
        Release(s.world, {100, 100});
        s.Frame();
        EXPECT_EQ(button.ClickCount(), 0) << c.name;
        EXPECT_FALSE(button.IsPressed()) << c.name;
    }
}

TEST(UIInput, HandlersMayDestroyTheirButtonAndSkipDestroyedTargets) {
    UIScene s;
    UIButton& button = s.Button("Close", At({0, 0}, {200, 200}));
    struct Target : Component {
        int calls = 0;
        void Hit() { ++calls; }
    };
    auto& gone = s.world.CreateObject("Gone").AddComponent<Target>();
    auto& kept = s.world.CreateObject("Kept").AddComponent<Target>();
    // Bound as a component and a method, so the button can tell that the target is gone. A lambda
    // that captured the component would be called regardless.
    button.AddOnClick(gone, &Target::Hit);
    int after = 0;
    button.AddOnClick([&] { s.world.DestroyImmediate(button.Object()); });
    button.AddOnClick(kept, &Target::Hit);
    button.AddOnClick([&] { ++after; });
    // Destroyed before the click, so its handler must be passed over without ending the run: the
    // three handlers behind it are still due.
    s.world.DestroyImmediate(gone.Object());
    s.Frame();
    ASSERT_TRUE(s.ui.ClickNamed("Close"));
    // From here on the button reference is dead, so the checks below use the locals, the kept
    // target and the name lookup.
    s.Frame();
    // The handlers after the one that destroyed the button still ran, as the click had begun.
    EXPECT_EQ(kept.calls, 1);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(s.ui.ClickNamed("Close"));
}

TEST(UIInput, CopiedButtonsCallTheCopiedComponents) {
    UIScene s;
    struct Shop : Component {
        // The access label is repeated after the macro, so the members below stay public whatever
        // access the macro ends with.
        PARKLOOP_COMPONENT(Shop)
    public:
        int bought = 0;
        void Buy() { ++bought; }
    };
    UIRect& panel = s.Widget("Panel", At({0, 0}, {400, 400}));
    Shop& shop = panel.Object().AddComponent<Shop>();
    UIButton& buy = s.Button("BuyButton", At({0, 0}, {200, 200}), &panel.Object());
    // Both the target and the button lie under the panel, so a copy of the panel holds a
    // counterpart of each and the handler can be pointed at the copied Shop.
    buy.AddOnClick(shop, &Shop::Buy);
    int outside = 0;
    buy.AddOnClick([&] { ++outside; });

    SceneObject& copy = s.world.Instantiate(panel.Object(), &s.canvasObject);
    // Moves the copy clear of the original, which ends at 400: the copied button then covers
    // 500..700 and a click on it cannot land on the first one.
    copy.GetComponent<UIRect>()->SetAnchoredPosition({500, 0});
    s.Frame();
    ASSERT_TRUE(s.ui.Click(*copy.FindChild("BuyButton")->GetComponent<UIRect>()));
    s.Frame();
    EXPECT_EQ(copy.GetComponent<Shop>()->bought, 1);
    EXPECT_EQ(shop.bought, 0);
    EXPECT_EQ(outside, 1);  // a free handler is shared by the copies
}

TEST(UIInput, ClickByNameFindsOnlyActiveWidgets) {
    UIScene s;
    UIButton& shown = s.Button("Play", At({0, 0}, {200, 200}));
    UIButton& hidden = s.Button("Settings", At({300, 0}, {200, 200}));
    hidden.Object().SetActive(false);
    s.Frame();
    // An inactive widget gives the same answer as a name that does not exist, and no click is
    // queued for it.
    EXPECT_FALSE(s.ui.ClickNamed("Settings"));
    EXPECT_FALSE(s.ui.ClickNamed("NoSuchButton"));
    EXPECT_TRUE(s.ui.ClickNamed("Play"));
    s.Frame();
    EXPECT_EQ(shown.ClickCount(), 1);
    EXPECT_EQ(hidden.ClickCount(), 0);
}

TEST(UIInput, PointerTriggerGetsThePressFromItsChildrenAndAlwaysTheRelease) {
    UIScene s;
    UIRect& strip = s.Widget("Strip", At({0, 500}, {2000, 200}));
    auto& trigger = strip.Object().AddComponent<UIPointerTrigger>();
    std::vector<std::string> log;
    // Registered in the reverse of the expected order, so the log reflects the order of the events
    // and not that of the registration.
    trigger.AddOnPointerUp([&] { log.push_back("up"); });
    trigger.AddOnPointerDown([&] { log.push_back("down"); });
    UIButton& item = s.Button("Item", At({100, 0}, {200, 200}), &strip.Object());
    UIRect& cover = s.Widget("Cover", At({600, 500}, {200, 200}));  // not part of the strip
    cover.Object().AddComponent<UIImage>();
    s.Frame();

    // Pressed on an item of the strip, released off the strip: the strip hears both, the item no click.
    Press(s.world, CentreOf(item));
    s.Frame();
    // The press landed on the child button at (200, 600), yet the trigger on its parent counts as
    // held too.
    EXPECT_TRUE(trigger.IsHeld());
    Release(s.world, {900, 1500});
    s.Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up"}));
    EXPECT_FALSE(trigger.IsHeld());
    EXPECT_EQ(item.ClickCount(), 0);

    // A press on a widget lying over the strip never reaches it.
    log.clear();
    // The cover's centre (700, 600) lies inside the strip's area, but the cover is a sibling on
    // top and not a child, so neither the press nor the release is passed to the trigger.
    s.ui.ClickAt(cover.ScreenCenter());
    s.Frame();
    EXPECT_TRUE(log.empty());
}

TEST(UISlider, ValueStaysInItsRange) {
    UIScene s;
    UISlider& slider = s.Widget("Bar", At({0, 0}, {400, 40})).Object().AddComponent<UISlider>();
    std::vector<float> changes;
    slider.AddOnValueChanged([&](float v) { changes.push_back(v); });
    struct Case {
        float set;
        float expected;
    };
    // The slider is shared by these cases, and each one moves it to a new value, which gives the
    // four entries expected in the change list below. No frame is stepped: setting a value acts at
    // once.
    for (Case c : {Case{0.25f, 0.25f}, Case{1.5f, 1.0f}, Case{-3.0f, 0.0f}, Case{1.0f, 1.0f}}) {
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.Value(), c.expected) << c.set;
    }
    // NaN compares false with both ends of the range, so a plain clamp would let it through. The
    // call must leave the last value, 1, and notify nobody.
    slider.SetValue(std::nanf(""));
    EXPECT_FLOAT_EQ(slider.Value(), 1.0f);
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 1.0f, 0.0f, 1.0f}));  // only real changes notify

    slider.SetRange(2.0f, 12.0f);  // the value follows the new range
    EXPECT_FLOAT_EQ(slider.Value(), 2.0f);
    slider.SetValue(7.0f);
    // (7 - 2) / (12 - 2) = 0.5.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.5f);
    slider.SetRange(0.0f, 5.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 5.0f);
    slider.SetRange(3.0f, 1.0f);  // an inverted range collapses onto its minimum
    EXPECT_FLOAT_EQ(slider.MaxValue(), 3.0f);
    EXPECT_FLOAT_EQ(slider.Value(), 3.0f);
    // With both ends at 3 the usual formula would be 0 / 0, so an empty range has to give a plain
    // zero.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.0f);
}

TEST(UISlider, DraggingFollowsThePointerUntilRelease) {
    UIScene s({540, 960});
    UIRect& rect = s.Widget("Volume", At({100, 100}, {800, 60}));  // 50..450 px across
    UISlider& slider = rect.Object().AddComponent<UISlider>();
    slider.SetRange(0.0f, 10.0f);
    s.Frame();
    Press(s.world, {150, 65});
    s.Frame();
    // (150 - 50) / 400 = 0.25 of the bar, and a quarter of the range 0..10 is 2.5.
    EXPECT_NEAR(slider.Value(), 2.5f, 1e-4f);
    s.world.GetInput().MovePointer({350, 300});  // the finger may leave the bar while dragging
    s.Frame();
    EXPECT_NEAR(slider.Value(), 7.5f, 1e-4f);
    // The release has a position too, and it still moves the slider: 1000 is far past the right
    // end at 450, so the value stops at 10.
    Release(s.world, {1000, 300});
    s.Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
    // This is the left end of the bar and would give 0 if the slider were still following.
    s.world.GetInput().MovePointer({50, 65});
    s.Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);  // released: no longer follows

    slider.SetInteractable(false);  // a progress bar
    // A click here would set (100 - 50) / 400 * 10 = 1.25 on an interactable slider.
    s.ui.ClickAt({100, 65});
    s.Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
}

TEST(UIInput, AHotkeyClicksItsButtonOnlyWhereATouchAtItsCentreWouldReachIt) {
    platform::uitest::UIScene s;
    int plain = 0, keyed = 0, hidden = 0;
    UIButton& a = s.Button("A", platform::uitest::At({0, 0}, {200, 100}));
    a.SetHotkey(Key::Num1);
    a.AddOnClick([&] { ++keyed; });
    UIButton& b = s.Button("B", platform::uitest::At({300, 0}, {200, 100}));
    b.AddOnClick([&] { ++plain; });
    UIButton& c = s.Button("C", platform::uitest::At({600, 0}, {200, 100}));
    c.SetHotkey(Key::Num2);
    c.AddOnClick([&] { ++hidden; });

    s.world.GetInput().PressKey(Key::Num1);
    // Num3 belongs to no button here; it shares the frame with a key that does, and must add no
    // click.
    s.world.GetInput().PressKey(Key::Num3);
    s.Frame();
    EXPECT_EQ(keyed, 1);
    EXPECT_EQ(plain, 0) << "a button without a hotkey ignores keys";

    a.SetInteractable(false);
    s.world.GetInput().PressKey(Key::Num1);
    s.Frame();
    EXPECT_EQ(keyed, 1) << "a greyed button ignores its key as it ignores a touch";

    // A widget over the centre of C stops the key as it would stop a finger; an inactive C has no key.
    SceneObject& cover = s.Widget("Cover", platform::uitest::At({650, 20}, {100, 60})).Object();
    cover.AddComponent<UIImage>();
    s.world.GetInput().PressKey(Key::Num2);
    s.Frame();
    EXPECT_EQ(hidden, 0);
    // The cover goes away together with C, so the next key press can be stopped by nothing but C
    // being inactive.
    cover.SetActive(false);
    c.Object().SetActive(false);
    s.world.GetInput().PressKey(Key::Num2);
    s.Frame();
    EXPECT_EQ(hidden, 0);
    c.Object().SetActive(true);
    s.world.GetInput().PressKey(Key::Num2);
    s.Frame();
    // One click after three presses of Num2: a key that came while C was covered or inactive is
    // dropped, not kept for later.
    EXPECT_EQ(hidden, 1);
}

// A frame's keys are matched against the hotkeys buttons were given only when one of them can be a
// button's: a button must click on its key however it came by the key.
TEST(UIInput, AButtonClicksOnItsHotkeyHoweverItCameByIt) {
    enum class How { WhileShown, WhileHidden, CopyOfAHiddenOne };
    struct Case {
        const char* name;
        How how;
    };
    for (const Case c : {Case{"given the key while shown", How::WhileShown},
                         Case{"given the key while hidden, then shown", How::WhileHidden},
                         Case{"a copy of a hidden keyed button, shown", How::CopyOfAHiddenOne}}) {
        platform::uitest::UIScene s;
        int clicks = 0;
        UIButton& original = s.Button("Keyed", platform::uitest::At({0, 0}, {200, 100}));
        UIButton* button = &original;
        if (c.how == How::WhileShown) {
            original.SetHotkey(Key::Num5);
        } else {
            original.Object().SetActive(false);
            // Set while the object is inactive, so the key has to take effect when the button is
            // shown later, with a whole frame in between.
            original.SetHotkey(Key::Num5);
        }
        s.Frame();
        if (c.how == How::CopyOfAHiddenOne) {
            // The copy is made from a hidden object and starts hidden as well. The original is
            // never shown again in this case, so a click can come only from the copy.
            SceneObject& copy = s.world.Instantiate(original.Object(), original.Object().Parent());
            button = copy.GetComponent<UIButton>();
            ASSERT_NE(button, nullptr) << c.name;
            copy.SetActive(true);
        } else if (c.how == How::WhileHidden) {
            original.Object().SetActive(true);
        }
        // Added after the copy was made, so the handler sits on the button under test alone.
        button->AddOnClick([&] { ++clicks; });
        s.world.GetInput().PressKey(Key::Num6);
        s.Frame();
        EXPECT_EQ(clicks, 0) << c.name << ": not its key";
        s.world.GetInput().PressKey(Key::Num5);
        s.Frame();
        EXPECT_EQ(clicks, 1) << c.name;
    }
}
