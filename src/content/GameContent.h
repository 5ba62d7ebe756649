#pragma once
// Everything the designer's files say, read and validated as a whole before any scene object is built.
#include <filesystem>
#include <map>
#include <memory>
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
