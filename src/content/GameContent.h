#pragma once
// Everything the designer's files say, read and validated as a whole before any scene object is built.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "content/HudElementFields.h"
#include "content/ParkContent.h"
#include "game/core/AttractionInfo.h"
#include "game/core/LevelGuestInfo.h"
#include "game/core/UIState.h"
#include "game/core/UpgradeInfo.h"
#include "platform/anim/AnimatorGraph.h"
#include "platform/core/Input.h"

namespace content {

/// Boot settings (content/game.json "app").
struct AppDesign {
    int targetFramerate = 60;
    std::string gameEntrySceneName = "Game";
    /// [Units: s of game time]
    float loadingScreenTime = 1.0f;
};

/// Game manager settings (content/game.json "gameManager").
struct GameManagerDesign {
    float mainTimer = 0.0f;
    /// [Units: s of real time]
    float delayBetweenSendLevelStart = 60.0f;
    int coinsAddByLvl = 0;
};

/// The design tables (content/game.json "gameData").
struct TablesDesign {
    int StartBalance = 0;
    std::vector<game::LevelGuestInfo> guestLevelsInfo;
    std::vector<game::UpgradeInfo> UpgradeButtons;
    std::vector<game::AttractionInfo> AttractionsInfo;
};

/// One level template (content/levels.json "tutorials" and "levels").
struct LevelDesign {
    std::string name;
    int index = 0;
    /// Name of its park in content/park.json; empty for the first park.
    std::string park;
    /// Position of that park in ParkContent::parks, settled when all files are read.
    std::size_t parkIndex = 0;
};

/// One HUD widget and its children (content/hud.json "widgets").
struct WidgetDesign {
    std::string name;
    /// The game widget class that drives it ("UIElement", or none for a plain layout node).
    std::string element;
    bool active = true;
    // Layout: anchors in 0..1 of the parent, pivot, position and size in reference pixels.
    glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.0f}, size{100.0f};
    bool hasImage = false;
    glm::vec4 imageColor{1.0f};
    std::string sprite;
    bool hasText = false;
    std::string text;
    float fontSize = 32.0f;
    glm::vec4 textColor{1.0f};
    bool hasButton = false;
    bool interactable = true;
    /// Click handler, "UIManager.AddCoins" or with a bool argument "UIManager.OnTestWinLoseClick(true)".
    std::string onClick;
    /// A key that clicks the button through the same hit test as a touch ("1", "Space").
    std::optional<platform::Key> key;
    /// The upgrade panel's designer values (element "UIControlButtons").
    struct ControlButtons {
        bool isTestPriceZero = false;
        /// Names of the widgets with an upgrade button, in refresh order.
        std::vector<std::string> buttons;
        /// Name of the next-attraction control; empty for none.
        std::string nextAttraction;
    } controlButtons;
    /// An upgrade button on this widget ("upgradeButton"); the widget's own button is its button.
    bool hasUpgradeButton = false;
    struct UpgradeButton {
        game::UpgradeButtonType buttonType = game::UpgradeButtonType::UBT_MAN;
        bool useMaxLevel = false;
        int maxLevel = 0;
        /// Names of the widgets with the price label and the icon.
        std::string priceText;
        std::string icon;
        /// One sprite per attraction index.
        std::vector<std::string> icons;
    } upgradeButton;
    /// The tutorial arrows on this widget ("tutorialInfo").
    bool hasTutorialInfo = false;
    struct TutorialInfo {
        /// Names of the arrow widgets of the four steps.
        std::string addMan, mergeMan, addCell, mergeCell;
        /// [Units: canvas px; s]
        float bobHeight = 0.0f;
        float bobPeriod = 1.0f;
    } tutorialInfo;
    /// A slider ("slider": {"min", "max"}); its value starts at min.
    bool hasSlider = false;
    float sliderMin = 0.0f, sliderMax = 1.0f;
    /// The designer values of the game class in `element` (HudElementFields.h).
    ElementFields fields;
    /// Name of an animator of HudDesign::animators that plays on this widget; empty for none.
    std::string animator;
    std::vector<WidgetDesign> children;
};

struct StateViewDesign {
    std::string title;
    game::UIState uIState = game::UIState::Start;
    std::vector<std::string> activeElements;
};

struct HudDesign {
    /// Layout reference size: widgets are placed for it and scaled to the real screen. [Units: px]
    glm::vec2 referenceSize{1080.0f, 1920.0f};
    std::vector<WidgetDesign> widgets;
    std::vector<StateViewDesign> stateViews;
    /// The HUD's animator controllers by name ("animators"), compiled; widgets name them.
    std::map<std::string, std::shared_ptr<const platform::AnimatorGraph>> animators;
};

struct GameContent {
    std::filesystem::path directory;
    AppDesign app;
    GameManagerDesign gameManager;
    TablesDesign tables;
    std::vector<LevelDesign> tutorials;
    std::vector<LevelDesign> levels;
    HudDesign hud;
    ParkContent park;
};

}  // namespace content
