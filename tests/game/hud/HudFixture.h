/*
 * Builds the upgrade HUD inside the fixture park and gives tests short ways to press it and read
 * it back. BuildHud copies the designer values into the components, wires each button's click to
 * the panel and hands the arrows to the tutorial, so a test sets those values first, then calls
 * BuildHud, then Start. One slot index ties together the type, name, button and arrow of an
 * upgrade. Click goes through the UI system's hit test, while Label, Pressable and Arrow read the
 * resulting state.
 */
#pragma once
// The fixture park with the upgrade panel on a HUD canvas: four upgrade buttons (add a guest, merge
// guests, add a seat, merge seats) with price labels and icons, and the tutorial arrows, built in code
// as the content builds them. Curves: guests 10 x 1.15^(L-1) and 30 x 1.35^(L-1); seats of attraction i
// (12 + i) x 1.3^(L-1) and (40 + i) x 1.4^(L-1).
#include <array>
#include <memory>
#include <string>

#include "../GameFixture.h"
#include "game/hud/TutorialInfo.h"
#include "game/hud/UIButtonUpgrade.h"
#include "game/hud/UIControlButtons.h"
#include "platform/services/Haptics.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICanvas.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UIText.h"

namespace game::testing {

using Type = UpgradeButtonType;

// Slots run from left to right on the panel. The order must match the enum's values: BuildHud
// fills slot i for kTypes[i], while Button and Arrow use the type's own value as the slot.
inline constexpr std::array<Type, 4> kTypes{Type::UBT_MAN, Type::UBT_MERGEMAN, Type::UBT_CELL,
                                            Type::UBT_MERGECELL};
// Click finds a button by its object name, so entry i must name the button of kTypes[i].
inline constexpr std::array<const char*, 4> kNames{"SpawnBuyer", "MergeStickmans", "SpawnCell", "MergeCells"};

struct HudFixture : GameFixture {
    // These pointers, and the two arrays below, stay null until BuildHud fills them, so Button,
    // Arrow and the helpers built on them need BuildHud first.
    UIControlButtons* panel = nullptr;
    TutorialInfo* tutorial = nullptr;
    std::array<UIButtonUpgrade*, 4> buttons{};
    std::array<SceneObject*, 4> arrows{};
    /// Designer values of the buttons, applied by BuildHud.
    std::array<bool, 4> useMaxLevel{};
    std::array<int, 4> maxLevel{};
    // Like the two arrays above, this is copied once by BuildHud; setting it later does not reach
    // the panel.
    bool testPriceZero = false;

    UIButtonUpgrade& Button(Type t) { return *buttons[static_cast<std::size_t>(t)]; }
    SceneObject& Arrow(Type t) { return *arrows[static_cast<std::size_t>(t)]; }
    std::string Label(Type t) { return Button(t)._priceText->Text(); }
    bool Pressable(Type t) { return Button(t).Button()->Interactable(); }
    int Coins() { return manager->Coins(); }
    // Writes the stored balance directly, without going through the manager's AddCoins or
    // RemoveCoins.
    void SetCoins(int coins) { Store().SetInt(keys::Coins, coins); }

    /// The scene with the curves and the panel (call before Start).
    void BuildHud() {
        // Has to come first: the lines below fill in the park's data and hang the canvas under its
        // scene.
        Build();
        data->UpgradeButtons = {{"UBT_MAN", Type::UBT_MAN, 10.0f, 1.15f},
                                {"UBT_MERGEMAN", Type::UBT_MERGEMAN, 30.0f, 1.35f}};
        for (std::size_t i = 0; i < data->AttractionsInfo.size(); ++i) {
            // Shifts the start prices per attraction: the third one (n = 2) starts at 14 for a
            // seat and 42 for a merge.
            const float n = static_cast<float>(i);
            data->AttractionsInfo[i].UpgradeButtons = {
                {"UBT_CELL", Type::UBT_CELL, 12.0f + n, 1.3f},
                {"UBT_MERGECELL", Type::UBT_MERGECELL, 40.0f + n, 1.4f}};
        }
        SceneObject& canvas = world.CreateObject("HUD", scene);
        canvas.AddComponent<platform::UICanvas>().SetReferenceResolution({1080.0f, 1920.0f});
        SceneObject& panelObject = world.CreateObject("UpgradePanel", &canvas);
        panelObject.AddComponent<platform::UIRect>().Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {0, 250});
        // The component is filled in before it is handed to the object, so it never sits in the
        // world without its settings. The move gives up ownership; the cast only recovers the
        // concrete type for the plain pointer kept here.
        auto panelComponent = std::make_unique<UIControlButtons>();
        panelComponent->_isTestPriceZero = testPriceZero;
        panel = static_cast<UIControlButtons*>(&panelObject.AddComponent(std::move(panelComponent)));

        SceneObject& arrowsObject = world.CreateObject("TutorialArrows", &panelObject);
        arrowsObject.AddComponent<platform::UIRect>().Set({0, 0}, {1, 0}, {0.5f, 1}, {0, -4}, {0, 100});
        for (std::size_t i = 0; i < 4; ++i) {
            // Centres fall at 142.5, 407.5, 672.5 and 937.5. With buttons 245 wide this leaves
            // gaps of 20, and margins of 20 on a panel 1080 wide.
            const float x = 142.5f + 265.0f * static_cast<float>(i);
            SceneObject& b = world.CreateObject(kNames[i], &panelObject);
            b.AddComponent<platform::UIRect>().Set({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {x, 0}, {245, 230});
            b.AddComponent<platform::UIImage>();
            auto& uiButton = b.AddComponent<platform::UIButton>();
            // Slot 0 gets Num1 and slot 3 gets Num4, which relies on the number keys having
            // consecutive values.
            uiButton.SetHotkey(
                static_cast<platform::Key>(static_cast<int>(platform::Key::Num1) + static_cast<int>(i)));
            SceneObject& price = world.CreateObject(std::string(kNames[i]) + "Price", &b);
            price.AddComponent<platform::UIRect>().Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -14}, {150, 58});
            auto& text = price.AddComponent<platform::UIText>();
            SceneObject& icon = world.CreateObject(std::string(kNames[i]) + "Icon", &b);
            icon.AddComponent<platform::UIRect>().Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 12}, {92, 92});
            auto& image = icon.AddComponent<platform::UIImage>();
            auto upgrade = std::make_unique<UIButtonUpgrade>();
            upgrade->_buttonType = kTypes[i];
            upgrade->_useMaxLevel = useMaxLevel[i];
            upgrade->_maxLevel = maxLevel[i];
            upgrade->_priceText = Ref<platform::UIText>(&text);
            upgrade->_button = Ref<platform::UIButton>(&uiButton);
            upgrade->_buttonIcon = Ref<platform::UIImage>(&image);
            upgrade->_spriteIconList = {std::string(kNames[i]) + " 0", std::string(kNames[i]) + " 1"};
            buttons[i] = static_cast<UIButtonUpgrade*>(&b.AddComponent(std::move(upgrade)));
            panel->_buttons.emplace_back(buttons[i]);
            SceneObject& arrow = world.CreateObject(std::string("Arrow") + kNames[i], &arrowsObject);
            arrow.AddComponent<platform::UIRect>().Set({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {x, 0}, {96, 96});
            arrow.SetActive(false);
            // The picture is a child of its own so that it can bob while the arrow object stays in
            // place and is only switched on and off.
            SceneObject& picture = world.CreateObject(std::string("Arrow") + kNames[i] + "Image", &arrow);
            picture.AddComponent<platform::UIRect>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                                         {96, 96});
            arrows[i] = &arrow;
        }
        // Handlers are wired by slot, so this order has to follow kTypes as well.
        buttons[0]->Button()->AddOnClick(*panel, &UIControlButtons::SpawnBuyer);
        buttons[1]->Button()->AddOnClick(*panel, &UIControlButtons::MergeStickmans);
        buttons[2]->Button()->AddOnClick(*panel, &UIControlButtons::SpawnCell);
        buttons[3]->Button()->AddOnClick(*panel, &UIControlButtons::MergeCells);
        auto tutorialComponent = std::make_unique<TutorialInfo>();
        tutorialComponent->_arrowTutorAddMan = Ref<SceneObject>(arrows[0]);
        tutorialComponent->_arrowTutorMergeMan = Ref<SceneObject>(arrows[1]);
        tutorialComponent->_arrowTutorAddCell = Ref<SceneObject>(arrows[2]);
        tutorialComponent->_arrowTutorMergeCell = Ref<SceneObject>(arrows[3]);
        tutorialComponent->_bobHeight = 20.0f;
        tutorialComponent->_bobPeriod = 1.0f;
        tutorial = static_cast<TutorialInfo*>(&arrowsObject.AddComponent(std::move(tutorialComponent)));
    }

    /// Clicks the button of `t` the way a player does, through the hit test, and steps the frame it lands in.
    void Click(Type t) {
        // A failed assertion leaves only this function: the frame is not stepped, but the calling
        // test goes on.
        ASSERT_TRUE(world.GetSystem<platform::UISystem>().ClickNamed(kNames[static_cast<std::size_t>(t)]));
        Frames(1);
    }
};

}  // namespace game::testing
